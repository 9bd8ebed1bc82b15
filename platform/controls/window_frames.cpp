// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A frame that Qt draws itself shows whether its window is active.
#include "controls/window_frames.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformwindow.h>

namespace {

// Qt's Wayland client marks a frame it draws for repainting as its window
// gains or loses the keyboard, but paints it only with the window's next
// paint, which a change of activation does not bring where the active and
// inactive palettes are alike: the box then keeps a grey title while it has
// the keyboard, and the main window a grey one once the box is gone.
//
// And it paints the frame into one of the window's buffers alone. The next
// paint that finds that buffer still held by the compositor takes another,
// with the frame as it was (weston 14 holds it; the main window's title
// stays drawn active under the box). So for the window's next few paints the
// frame is marked for repainting again, once per pass of the event loop:
// each of the buffers Qt turns between gets it.
class ActivationRepaint : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!receiver->isWidgetType()) return QObject::eventFilter(receiver, event);
        auto* widget = static_cast<QWidget*>(receiver);
        const auto type = event->type();
        if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) && widget->isWindow() &&
            widget->isVisible()) {
            framesDue_[widget] = kBuffersToReach;
            widget->update(0, 0, 1, 1);
        } else if (type == QEvent::Paint && !framesDue_.isEmpty()) {
            MarkFrame(widget->window());
        }
        return QObject::eventFilter(receiver, event);
    }

private:
    // Qt turns between two buffers, and keeps a third where the compositor is slow.
    static constexpr int kBuffersToReach = 3;

    void MarkFrame(QWidget* window)
    {
        const auto due = framesDue_.find(window);
        if (due == framesDue_.end() || markedThisPass_.contains(window)) return;
        QWindow* handle = window->windowHandle();
        // Setting the same icon again costs no request to the compositor; it marks the frame.
        if (handle && handle->handle()) handle->handle()->setWindowIcon(handle->icon());
        if (--due.value() == 0) framesDue_.erase(due);
        markedThisPass_.insert(window, true);
        if (markedThisPass_.size() == 1)
            QMetaObject::invokeMethod(this, [this] { markedThisPass_.clear(); }, Qt::QueuedConnection);
    }

    // Windows are keys only: a window gone is never looked up, and its entry ends with its count.
    QHash<QWidget*, int> framesDue_;
    QHash<QWidget*, bool> markedThisPass_;
};

}  // namespace

void RedrawFramesOnActivation()
{
    static QPointer<QCoreApplication> filtered;
    if (!qApp || filtered == qApp || QGuiApplication::platformName() != QLatin1String("wayland")) return;
    filtered = qApp;
    qApp->installEventFilter(new ActivationRepaint);
}
