// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The comparison's timer: the program's Timer1 driven as a plain Qt program
// would drive it, by a QTimer (Qt::PreciseTimer) with one event per timeout.
#pragma once

#include <cstdint>
#include <memory>

class QTimer;
class TTimer;

// Needs UseManualTimers(true) before the timer is made, so that no kernel
// timer runs beside the QTimer.
class QtTimerDrive {
public:
    explicit QtTimerDrive(TTimer& timer);
    ~QtTimerDrive();
    // At the timer's own start and stop trace points.
    void Started();
    void Stopped();

private:
    TTimer& timer_;
    uint32_t period_;
    std::unique_ptr<QTimer> qt_;
};
