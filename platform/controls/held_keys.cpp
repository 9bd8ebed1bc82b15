// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A held Space or Enter acts once.
#include "controls/held_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace {

class RepeatFilter : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return QObject::eventFilter(receiver, event);
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool response = key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        return response && key->isAutoRepeat();
    }
};

}  // namespace

void IgnoreRepeatsOfResponseKeys()
{
    static QPointer<QCoreApplication> filtered;
    if (!QCoreApplication::instance() || filtered == QCoreApplication::instance()) return;
    filtered = QCoreApplication::instance();
    // Owned by the application: it goes with it.
    QCoreApplication::instance()->installEventFilter(new RepeatFilter);
}
