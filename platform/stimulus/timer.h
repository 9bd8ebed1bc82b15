// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A periodic timer that delivers every period it is asked for, in the order
// of events as they happened: a key comes after exactly the ticks that fell
// due before it was pressed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ground/clock.h"

class QSocketNotifier;
class TForm;

// Its ticks fall due at its start plus each period, the start on the tick grid
// (tick_grid.h), a fixed part of a millisecond off the whole milliseconds of
// the clock key stamps are on, which rounds a time. A kernel timerfd wakes
// the program each period; what has fallen due is counted from the clock, so
// a late wake-up loses no event. (A plain QTimer at 1 ms drops the late ones.)
//
// Each event is delivered kKeyHoldBack (key_time.h) after it fell due: by then no key
// pressed before it can still be on its way. A key delivers the events due
// before its press first (DeliverTimerEventsBeforeKey), then its handler
// runs. Nothing of the program looks at the count while the timer runs.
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

    // Enabling starts the period afresh; disabling stops every further event,
    // those held back among them. Raises when the kernel timer cannot be created or armed.
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    // The tick its ticks count from: when it was last
    // enabled, or where a tone asked for just then leaves for the device.
    Instant StartedAt() const { return start_; }
    // Its ticks count from `instant` instead, a tick of its grid a little after
    // its start, where none has been delivered yet.
    void CountFrom(Instant instant);
    // Whether the key being handled was pressed before the timer was enabled:
    // by the window system's stamp on it, or, where that says nothing, handled
    // before any of its events.
    bool KeyPressedBeforeStart() const { return keyBeforeStart_; }

    // Delivers `count` events, stopping at once if a handler disables the timer
    // or raises. Every delivery comes through here, and tests call it themselves.
    void DeliverExpirations(uint64_t count);
    // Delivers the events that fell due kKeyHoldBack ago or earlier: what no
    // key still on its way can come before. Each wake-up does this.
    void DeliverHeldExpirations();
    // Delivers every event due now, held back or not.
    void DeliverDueExpirations();
    // Delivers the events due before a key stamped `stampMs` by the window
    // system was pressed; where its stamp says nothing, every event due now.
    void DeliverBeforeKey(std::optional<uint32_t> stampMs);

private:
    void Arm();
    void Disarm();
    // Events due by `instant`, counted from the start.
    uint64_t DueBy(Instant instant) const;
    void DeliverUpTo(uint64_t due);

    uint32_t interval_ = 1000;
    bool enabled_ = false;
    bool delivering_ = false;
    bool keyBeforeStart_ = false;
    Instant start_{};
    uint64_t delivered_ = 0;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// A key reaches its handler only after the timer events that came before it:
// those due before the window system's stamp on it, where the stamp is on a
// clock the program reads, else those due now.
void DeliverTimerEventsBeforeKey(std::optional<uint32_t> stampMs);

// Tests drive every timer only through DeliverExpirations and the clocks they
// set: no kernel timer is made, so nothing depends on how much real time a test takes.
void UseManualTimers(bool manual);
