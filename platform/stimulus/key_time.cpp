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

// `onClock` read on a clock that reads `clockNow` when CLOCK_MONOTONIC reads now.monotonic.
Candidate At(Duration onClock, StampClock clock, Duration clockNow, const ClockReading& now, const KeyStampRules& rules)
{
    const Instant instant = now.monotonic + (onClock - clockNow);
    return Candidate{{instant, clock}, now.monotonic - instant <= rules.holdBack,
                     rules.waitBegan > Instant{} && instant >= rules.waitBegan && instant < rules.timerStarted};
}

// The stamp read as the low 32 bits of a clock that reads `clockNow` now.
std::optional<Candidate> OnMs(StampClock clock, Duration clockNow, uint32_t stampMs, const ClockReading& now,
                              const KeyStampRules& rules)
{
    const auto nowMs = std::chrono::floor<std::chrono::milliseconds>(clockNow);
    const auto age = static_cast<uint32_t>(static_cast<uint32_t>(nowMs.count()) - stampMs);
    if (age >= (uint32_t{1} << 31)) return std::nullopt;  // in the future
    return At(nowMs - std::chrono::milliseconds(age) + rules.middle, clock, clockNow, now, rules);
}

std::optional<Candidate> OnNs(StampClock clock, Duration clockNow, Duration stamp, const ClockReading& now,
                              const KeyStampRules& rules)
{
    if (stamp > clockNow) return std::nullopt;
    return At(stamp, clock, clockNow, now, rules);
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
    return Choose({OnMs(StampClock::Monotonic, now.monotonic.time_since_epoch(), stampMs, now, rules),
                   OnMs(StampClock::Raw, now.raw, stampMs, now, rules),
                   OnMs(StampClock::Realtime, now.realtime, stampMs, now, rules)});
}

std::optional<KeyPress> KeyPressInstantNs(Duration stampNs, const ClockReading& now, const KeyStampRules& rules)
{
    return Choose({OnNs(StampClock::Monotonic, now.monotonic.time_since_epoch(), stampNs, now, rules),
                   OnNs(StampClock::Raw, now.raw, stampNs, now, rules),
                   OnNs(StampClock::Realtime, now.realtime, stampNs, now, rules)});
}

Duration StampMiddleOfThisWindowSystem()
{
    using std::chrono::microseconds;
    static const Duration middle = [] {
        if (!qApp || QGuiApplication::platformName() != QLatin1String("xcb")) return Duration(microseconds(500));
        timespec step{};
        const bool coarse = clock_getres(CLOCK_MONOTONIC_COARSE, &step) == 0 && FromTimespec(step) <= microseconds(1000);
        return Duration(coarse ? microseconds(1000) : microseconds(500));
    }();
    return middle;
}

StampClock StampClockOfThisWindowSystem() { return learnt; }

void LearnStampClock(uint32_t stampMs)
{
    // Only a recent stamp tells its clock: an old one can fit another by chance.
    const KeyStampRules rules{kKeyHoldBack, {}, {}, {}};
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
