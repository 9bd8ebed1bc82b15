// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A periodic timer that delivers every period it is asked for, in the order of events as they happened.
#include "stimulus/timer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "ground/clock.h"
#include "ground/exception.h"
#include "ground/trace.h"
#include "services/event_dispatch.h"
#include "stimulus/beep.h"
#include "stimulus/key_time.h"
#include "stimulus/tick_grid.h"
#include "stimulus/wait.h"
#include "wayland/wayland_key_stamps.h"

namespace {

// Turns a kernel timer into calls of OnTimer, one for each whole period since the start. Arm sets
// that start, DueBy counts the periods from the clock, and DeliverUpTo hands out those delivered_
// does not hold yet. The notifier's path stays kKeyHoldBack behind the clock, so that a key
// arriving late can still have the ticks before its press delivered ahead of it, and no later
// ones.
[[noreturn]] void RaiseTimerError(const char* what)
{
    throw Exception(std::string("Unable to ") + what + " the timer: " + std::strerror(errno));
}

bool manualTimers = false;

std::vector<TTimer*>& AllTimers()
{
    static std::vector<TTimer*> timers;
    return timers;
}

}  // namespace

void UseManualTimers(bool manual) { manualTimers = manual; }

void DeliverTimerEventsBeforeKey(std::optional<uint32_t> stampMs)
{
    if (stampMs) LearnStampClock(*stampMs);
    for (TTimer* timer : AllTimers()) timer->DeliverBeforeKey(stampMs);
}

TTimer::TTimer(TForm&)
{
    // The static is initialised once: the first timer registers one listener, which walks the list
    // and so reaches later timers too.
    AllTimers().push_back(this);
    // The tone is the stimulus: a timer just started counts from its first sample.
    static const bool listening = (WhenToneLeaves([](Instant leavesAt) {
        for (TTimer* timer : AllTimers()) timer->CountFrom(leavesAt);
    }), true);
    (void)listening;
}

TTimer::~TTimer()
{
    std::erase(AllTimers(), this);
    // The notifier watches the descriptor, so it goes before the descriptor is closed.
    notifier_.reset();
    if (fd_ >= 0) close(fd_);
}

void TTimer::SetInterval(uint32_t milliseconds)
{
    interval_ = milliseconds;
    if (enabled_) Arm();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_) return;
    if (enabled) Arm();
    else Disarm();
    // Set after Arm, so that a throw there leaves the timer disabled.
    enabled_ = enabled;
    Trace(enabled ? TracePoint::TimerStarted : TracePoint::TimerStopped);
}

void TTimer::Arm()
{
    // The tick just passed: the wait ended on it.
    start_ = StampTickGrid().AtOrBefore(MonotonicClock::now());
    delivered_ = 0;
    // By now the start and count are set, so periods can still be delivered by the clock without a
    // descriptor.
    if (manualTimers) return;
    if (fd_ < 0) {
        fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0) RaiseTimerError("create");
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            uint64_t expirations = 0;
            // Reading makes the descriptor quiet again; the number read is not used, as DueBy
            // works from the clock.
            if (read(fd_, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations)) {
                DeliverHeldExpirations();
            }
        });
    }
    if (interval_ == 0) return Disarm();  // an interval of 0 never fires
    const Duration period = std::chrono::milliseconds(interval_);
    const itimerspec schedule{ToTimespec(period), ToTimespec(start_ + period)};
    // Setting the timer also clears any count not yet read.
    if (timerfd_settime(fd_, TFD_TIMER_ABSTIME, &schedule, nullptr) != 0) RaiseTimerError("start");
}

void TTimer::Disarm()
{
    if (fd_ < 0) return;
    const itimerspec stop{};
    timerfd_settime(fd_, 0, &stop, nullptr);
}

uint64_t TTimer::DueBy(Instant instant) const
{
    if (!enabled_ || interval_ == 0 || instant < start_) return 0;
    // Whole periods only: at an interval of 100 ms, 250 ms after the start gives 2, and 300 ms
    // gives 3.
    return static_cast<uint64_t>((instant - start_) / std::chrono::milliseconds(interval_));
}

void TTimer::CountFrom(Instant instant)
{
    // The start moves only forward, and only while nothing is delivered, since delivered_ counts
    // from it.
    if (enabled_ && delivered_ == 0 && instant >= start_ && instant - start_ < kKeyHoldBack) start_ = instant;
}

void TTimer::DeliverHeldExpirations() { DeliverUpTo(DueBy(MonotonicClock::now() - kKeyHoldBack)); }

void TTimer::DeliverDueExpirations() { DeliverUpTo(DueBy(MonotonicClock::now())); }

void TTimer::DeliverBeforeKey(std::optional<uint32_t> stampMs)
{
    keyBeforeStart_ = false;
    if (!enabled_) return;
    const ClockReading now = ReadClocks();
    const KeyStampRules rules{kKeyHoldBack, LastWaitBegan(), start_, StampMiddleOfThisWindowSystem()};
    std::optional<KeyPress> pressed;
    if (stampMs) {
        const std::optional<Duration> exact = WaylandKeyStampNs(*stampMs);
        pressed = exact ? KeyPressInstantNs(*exact, now, rules) : KeyPressInstant(*stampMs, now, rules);
    }
    // With a 100 ms interval, a press 299.6 ms after the start counts to 300.1 and gets 3 ticks.
    // Without a press instant, all due by now count.
    DeliverUpTo(DueBy(pressed ? pressed->instant + kRoundToTheNearestTick : now.monotonic));
    keyBeforeStart_ = pressed ? pressed->instant < start_ : delivered_ == 0;
}

void TTimer::DeliverUpTo(uint64_t due)
{
    // A key may have taken the count past what the held path finds due; the unsigned difference
    // would then wrap.
    if (due > delivered_) DeliverExpirations(due - delivered_);
}

void TTimer::DeliverExpirations(uint64_t count)
{
    // A nested call leaves delivered_ alone, so its periods stay due for a later one.
    if (delivering_) return;
    delivering_ = true;
    // A handler's error box runs a nested event loop; keep this timer out of it.
    if (notifier_) notifier_->setEnabled(false);
    // A handler may stop the timer; the periods left are then dropped.
    for (uint64_t i = 0; i < count && enabled_; ++i) {
        ++delivered_;
        if (!Dispatch(OnTimer)) break;
    }
    if (notifier_) notifier_->setEnabled(true);
    delivering_ = false;
}
