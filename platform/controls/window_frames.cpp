// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A frame that Qt draws itself shows whether its window is active.
#include "controls/window_frames.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

// Qt's Wayland client marks a frame it draws for repainting as its window
// gains or loses the keyboard, but paints it only with the window's next
// paint, which a change of activation does not bring where the active and
// inactive palettes are alike: the box then keeps a grey title while it has
// the keyboard, and the main window a grey one once the box is gone.
class ActivationRepaint : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        const bool activation = event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate;
        if (activation && receiver->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(receiver);
            if (widget->isWindow() && widget->isVisible()) widget->update(0, 0, 1, 1);
        }
        return QObject::eventFilter(receiver, event);
    }
};

}  // namespace

void RedrawFramesOnActivation()
{
    static QPointer<QCoreApplication> filtered;
    if (!qApp || filtered == qApp || QGuiApplication::platformName() != QLatin1String("wayland")) return;
    filtered = qApp;
    qApp->installEventFilter(new ActivationRepaint);
}
