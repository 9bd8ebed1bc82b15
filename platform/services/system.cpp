// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The operating-system services the program calls directly.
#include "services/system.h"

#include <QIcon>
#include <QString>

#include <cerrno>
#include <ctime>

#include "services/application.h"
#include "services/beep.h"
#include "services/trace.h"
#include "x11/xwayland_buffers.h"

namespace {
std::function<void(uint32_t)>& SleepReplacement()
{
    static std::function<void(uint32_t)> replacement;
    return replacement;
}
std::function<void(uint32_t)>& BeepReplacement()
{
    static std::function<void(uint32_t)> replacement;
    return replacement;
}

timespec After(const timespec& start, uint32_t milliseconds)
{
    timespec at = start;
    at.tv_sec += static_cast<time_t>(milliseconds / 1000);
    at.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

// An absolute deadline keeps the wait exact across signal interruptions.
void SleepUntil(const timespec& deadline)
{
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}
}  // namespace

void Sleep(uint32_t milliseconds)
{
    if (SleepReplacement()) return SleepReplacement()(milliseconds);
    // The wait comes before every stimulus: a resting sound stream has all of it to get running.
    DefaultBeep().Wake();
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    if (OnXwayland()) {
        for (const uint32_t at : BufferKeepAliveTimes(milliseconds)) {
            SleepUntil(After(start, at));
            KeepWindowBuffersInUse();
        }
    }
    SleepUntil(After(start, milliseconds));
}

void MessageBeep(uint32_t type)
{
    Trace(TracePoint::BeepStarted);
    if (BeepReplacement()) return BeepReplacement()(type);
    DefaultBeep().Play();
}

TIcon LoadIconA(const char* name)
{
    const QIcon icon(QStringLiteral(":/icons/") + QString::fromUtf8(name));
    if (icon.availableSizes().isEmpty()) return {};
    return TIcon(icon);
}

int ParamCount() { return Application ? Application->ArgumentCount() : 0; }

void ReplaceSleep(std::function<void(uint32_t)> replacement) { SleepReplacement() = std::move(replacement); }
void ReplaceMessageBeep(std::function<void(uint32_t)> replacement) { BeepReplacement() = std::move(replacement); }
