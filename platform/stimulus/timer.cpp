// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A periodic timer that delivers every period it is asked for.
#include "stimulus/timer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "services/event_dispatch.h"
#include "services/exception.h"
#include "services/trace.h"

namespace {

[[noreturn]] void RaiseTimerError(const char* what)
{
    throw Exception(std::string("Unable to ") + what + " the timer: " + std::strerror(errno));
}

timespec ToTimespec(uint32_t milliseconds)
{
    return {static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
}

bool manualTimers = false;

std::vector<TTimer*>& AllTimers()
{
    static std::vector<TTimer*> timers;
    return timers;
}

}  // namespace

void UseManualTimers(bool manual) { manualTimers = manual; }

void DeliverDueTimerExpirations()
{
    for (TTimer* timer : AllTimers()) timer->DeliverDueExpirations();
}

TTimer::TTimer(TForm&) { AllTimers().push_back(this); }

TTimer::~TTimer()
{
    std::erase(AllTimers(), this);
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
    enabled_ = enabled;
    Trace(enabled ? TracePoint::TimerStarted : TracePoint::TimerStopped);
}

void TTimer::Arm()
{
    if (manualTimers) return;
    if (fd_ < 0) {
        fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (fd_ < 0) RaiseTimerError("create");
        notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { DeliverDueExpirations(); });
    }
    if (interval_ == 0) return Disarm();  // an interval of 0 never fires
    const timespec period = ToTimespec(interval_);
    const itimerspec schedule{period, period};
    // Setting the timer also clears any count not yet read.
    if (timerfd_settime(fd_, 0, &schedule, nullptr) != 0) RaiseTimerError("start");
}

void TTimer::Disarm()
{
    if (fd_ < 0) return;
    const itimerspec stop{};
    timerfd_settime(fd_, 0, &stop, nullptr);
}

void TTimer::DeliverDueExpirations()
{
    if (fd_ < 0 || delivering_) return;
    uint64_t count = 0;
    if (read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return;
    DeliverExpirations(count);
}

void TTimer::DeliverExpirations(uint64_t count)
{
    if (delivering_) return;
    delivering_ = true;
    // A handler's error box runs a nested event loop; keep this timer out of it.
    if (notifier_) notifier_->setEnabled(false);
    for (uint64_t i = 0; i < count && enabled_; ++i) {
        if (!Dispatch(OnTimer)) break;
    }
    if (notifier_) notifier_->setEnabled(true);
    delivering_ = false;
}
