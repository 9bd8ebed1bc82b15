// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A periodic timer that delivers every period it is asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QSocketNotifier;
class TForm;

// Backed by a kernel timerfd: at each wake-up it reads how many periods have
// passed and delivers that many OnTimer events in a row, so a late wake-up
// loses no event. (A plain QTimer at 1 ms drops the late ones.)
class TTimer {
public:
    // The form owns the timer and deletes it with itself.
    explicit TTimer(TForm& owner);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    std::function<void()> OnTimer;

    void SetInterval(uint32_t milliseconds);
    uint32_t Interval() const { return interval_; }

    // Enabling starts the period afresh; disabling stops every further event.
    // Raises when the kernel timer cannot be created or armed.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }

    // Delivers `count` events, stopping at once if a handler disables the timer
    // or raises. The wake-up path and tests both come through here.
    void DeliverExpirations(uint64_t count);
    // Reads the periods that have passed without waiting, and delivers them.
    void DeliverDueExpirations();

private:
    void Arm();
    void Disarm();

    uint32_t interval_ = 1000;
    bool enabled_ = false;
    bool delivering_ = false;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Delivers what every timer has due now; a key reaches its handler only after
// the timer events that came before it.
void DeliverDueTimerExpirations();

// Tests drive every timer only through DeliverExpirations: no kernel timer is
// made, so nothing depends on how much real time a test takes.
void UseManualTimers(bool manual);
