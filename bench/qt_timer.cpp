// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The comparison's timer: a QTimer that delivers one event per timeout.
#include "qt_timer.h"

#include <QTimer>

#include "stimulus/timer.h"

QtTimerDrive::QtTimerDrive(TTimer& timer) : timer_(timer), period_(timer.Interval()), qt_(std::make_unique<QTimer>())
{
    // The QTimer is the timer's only source of events: at an interval of 0 it
    // counts nothing by the clock, and a key tops up nothing it dropped.
    timer_.SetInterval(0);
    qt_->setTimerType(Qt::PreciseTimer);
    QObject::connect(qt_.get(), &QTimer::timeout, [this] { timer_.DeliverExpirations(1); });
}

QtTimerDrive::~QtTimerDrive() = default;

void QtTimerDrive::Started() { qt_->start(static_cast<int>(period_)); }
void QtTimerDrive::Stopped() { qt_->stop(); }
