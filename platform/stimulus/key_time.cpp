// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// When a key was pressed, from the window system's own stamp on it.
#include "stimulus/key_time.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputEvent>
#include <QPointer>

#include <array>
#include <ctime>

namespace {

struct Candidate {
    KeyPress press;
    bool recent;
    bool inTheWait;
};

Candidate At(int64_t instant, StampClock clock, const ClockReading& now, const KeyStampRules& rules)
{
    return Candidate{{instant, clock}, now.monotonic - instant <= rules.holdBack,
                     rules.waitBegan > 0 && instant >= rules.waitBegan && instant < rules.timerStarted};
}

// The stamp read as the low 32 bits of a clock that reads `clockNow` now.
std::optional<Candidate> OnMs(StampClock clock, int64_t clockNow, int64_t toMonotonic, uint32_t stampMs,
                              const ClockReading& now, const KeyStampRules& rules)
{
    const int64_t nowMs = clockNow / kNanosecondsPerMs;
    const auto age = static_cast<uint32_t>(static_cast<uint32_t>(nowMs) - stampMs);
    if (age >= (uint32_t{1} << 31)) return std::nullopt;  // in the future
    return At((nowMs - age) * kNanosecondsPerMs + rules.middle + toMonotonic, clock, now, rules);
}

std::optional<Candidate> OnNs(StampClock clock, int64_t clockNow, int64_t toMonotonic, int64_t stampNs,
                              const ClockReading& now, const KeyStampRules& rules)
{
    if (stampNs > clockNow) return std::nullopt;
    return At(stampNs + toMonotonic, clock, now, rules);
}

std::optional<KeyPress> Choose(const std::array<std::optional<Candidate>, 3>& clocks)
{
    for (const auto& on : clocks)
        if (on && on->recent) return on->press;
    // Too old for a key on its way: a key pressed during the wait comes before every tick.
    for (const auto& on : clocks)
        if (on && on->inTheWait) return on->press;
    return std::nullopt;
}

StampClock learnt = StampClock::Monotonic;

class StampClockTeacher : public QObject {
protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            LearnStampClock(static_cast<uint32_t>(static_cast<const QInputEvent*>(event)->timestamp()));
        return QObject::eventFilter(receiver, event);
    }
};

}  // namespace

std::optional<KeyPress> KeyPressInstant(uint32_t stampMs, const ClockReading& now, const KeyStampRules& rules)
{
    return Choose({OnMs(StampClock::Monotonic, now.monotonic, 0, stampMs, now, rules),
                   OnMs(StampClock::Raw, now.raw, now.monotonic - now.raw, stampMs, now, rules),
                   OnMs(StampClock::Realtime, now.realtime, now.monotonic - now.realtime, stampMs, now, rules)});
}

std::optional<KeyPress> KeyPressInstantNs(int64_t stampNs, const ClockReading& now, const KeyStampRules& rules)
{
    return Choose({OnNs(StampClock::Monotonic, now.monotonic, 0, stampNs, now, rules),
                   OnNs(StampClock::Raw, now.raw, now.monotonic - now.raw, stampNs, now, rules),
                   OnNs(StampClock::Realtime, now.realtime, now.monotonic - now.realtime, stampNs, now, rules)});
}

int64_t StampMiddleOfThisWindowSystem()
{
    static const int64_t middle = [] {
        if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return kNanosecondsPerMs / 2;
        timespec step{};
        const bool coarse = clock_getres(CLOCK_MONOTONIC_COARSE, &step) == 0 && step.tv_sec == 0 &&
                            step.tv_nsec <= kNanosecondsPerMs;
        return coarse ? kNanosecondsPerMs : kNanosecondsPerMs / 2;
    }();
    return middle;
}

StampClock StampClockOfThisWindowSystem() { return learnt; }

void LearnStampClock(uint32_t stampMs)
{
    // Only a recent stamp tells its clock: an old one can fit another by chance.
    const KeyStampRules rules{kKeyHoldBack, 0, 0, 0};
    if (const auto press = KeyPressInstant(stampMs, ReadClocks(), rules)) learnt = press->clock;
}

void LearnStampClockFromInput()
{
    static QPointer<QCoreApplication> taught;
    if (!QCoreApplication::instance() || taught == QCoreApplication::instance()) return;
    taught = QCoreApplication::instance();
    // Owned by the application: it goes with it.
    QCoreApplication::instance()->installEventFilter(new StampClockTeacher);
}
