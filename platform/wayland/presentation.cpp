// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// wp_presentation, the little of it the layer asks.
#include "wayland/presentation.h"

#include <wayland-client.h>

#include <ctime>
#include <set>

#include "ground/clock.h"
#include "presentation-time-client-protocol.h"
#include "wayland/wayland_display.h"

namespace {

// Each request becomes a heap-allocated record that is both the listener's data and a member of
// Pending(). The compositor's answer, presented or discarded, goes through Finish, which takes the
// record out, frees it and then calls the callback. ForgetPresentationReports frees the unanswered
// ones without calling them, so a callback may never run. Nothing locks the set, so asking,
// dispatching and forgetting must not overlap on different threads.
struct Awaited {
    struct wp_presentation_feedback* feedback;
    std::function<void(std::optional<Presentation>)> done;
};

std::set<Awaited*>& Pending()
{
    static std::set<Awaited*> pending;
    return pending;
}

// The compositor's clock, read beside ours.
Instant OnTheMonotonicClock(Duration onTheirs, uint32_t clock)
{
    if (clock == CLOCK_MONOTONIC) return Instant(onTheirs);
    const Duration theirs = ReadClock(static_cast<clockid_t>(clock));
    if (theirs == Duration::zero()) return {};
    // Carries the moment over by its distance from now: shown 3 ms before their reading becomes 3
    // ms before ours, give or take the time between the two reads.
    return ReadMonotonicClock() + (onTheirs - theirs);
}

void Finish(Awaited* awaited, std::optional<Presentation> report)
{
    Pending().erase(awaited);
    wp_presentation_feedback_destroy(awaited->feedback);
    // Moved out and the record freed before the call, so the callback may ask for a new report or
    // forget all of them without touching this one.
    auto done = std::move(awaited->done);
    delete awaited;
    done(report);
}

void OnSyncOutput(void*, struct wp_presentation_feedback*, wl_output*) {}

void OnPresented(void* data, struct wp_presentation_feedback*, uint32_t secondsHigh, uint32_t secondsLow, uint32_t nanoseconds,
                 uint32_t refresh, uint32_t sequenceHigh, uint32_t sequenceLow, uint32_t)
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    const auto seconds = static_cast<int64_t>((uint64_t{secondsHigh} << 32) | secondsLow);
    Presentation report;
    report.presented = OnTheMonotonicClock(std::chrono::seconds(seconds) + Duration(nanoseconds),
                                           g ? g->presentationClock : CLOCK_MONOTONIC);
    report.refresh = Duration(refresh);
    report.sequence = (uint64_t{sequenceHigh} << 32) | sequenceLow;
    Finish(static_cast<Awaited*>(data), report);
}

void OnDiscarded(void* data, struct wp_presentation_feedback*) { Finish(static_cast<Awaited*>(data), std::nullopt); }

const wp_presentation_feedback_listener feedbackListener{OnSyncOutput, OnPresented, OnDiscarded};

}  // namespace

bool AskWhenPresented(wl_surface* surface, std::function<void(std::optional<Presentation>)> done)
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (!g || !g->presentation || !surface) return false;
    // The scanner names the request as its type: the type takes its "struct".
    struct wp_presentation_feedback* feedback = wp_presentation_feedback(g->presentation, surface);
    if (!feedback) return false;
    // Safe to repeat for each request, as a hook already registered is not added twice. It runs
    // before the layer destroys its globals and queue, which these proxies depend on.
    WhenLayerUnbinds(ForgetPresentationReports);
    auto* awaited = new Awaited{feedback, std::move(done)};
    Pending().insert(awaited);
    wp_presentation_feedback_add_listener(feedback, &feedbackListener, awaited);
    return true;
}

void ForgetPresentationReports()
{
    for (Awaited* awaited : Pending()) {
        wp_presentation_feedback_destroy(awaited->feedback);
        delete awaited;
    }
    Pending().clear();
}
