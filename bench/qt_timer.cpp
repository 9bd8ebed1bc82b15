// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The comparison's timer: a QTimer that delivers one event per timeout.
#include "qt_timer.h"

#include <QTimer>

#include "stimulus/timer.h"

QtTimerDrive::QtTimerDrive(TTimer& timer) : timer_(timer), qt_(std::make_unique<QTimer>())
{
    qt_->setTimerType(Qt::PreciseTimer);
    QObject::connect(qt_.get(), &QTimer::timeout, [this] { timer_.DeliverExpirations(1); });
}

QtTimerDrive::~QtTimerDrive() = default;

void QtTimerDrive::Started() { qt_->start(static_cast<int>(timer_.Interval())); }
void QtTimerDrive::Stopped() { qt_->stop(); }
