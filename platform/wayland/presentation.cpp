// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// wp_presentation, the little of it the layer asks. Its interfaces are
// described here, as wayland-scanner would write them, since the protocol's
// description (wayland-protocols) is not among the build's packages.
#include "wayland/presentation.h"

#include <wayland-client.h>

#include <ctime>
#include <set>

#include "wayland/wayland_display.h"

extern "C" {
// Turns one request per surface commit into one callback, by hand-marshalling the protocol through
// libwayland's generic proxies. AskWhenPresented creates a feedback proxy and records it with its
// callback in the set Pending returns. When the layer's queue is dispatched, OnPresented or
// OnDiscarded runs and hands the record to Finish, which frees it and calls back.
// ForgetPresentationReports drops whatever is still unanswered, and must run while the connection
// and queue still exist.
extern const wl_interface trovak_wp_presentation_feedback_interface;

namespace {

// Messages point into this one array at an offset. The seven leading nulls cover the longest run
// of plain arguments, the seven of "presented"; entries 7 and 8 type "feedback", and 9 types
// "sync_output".
const wl_interface* presentationTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                           &wl_surface_interface, &trovak_wp_presentation_feedback_interface,
                                           &wl_output_interface};
const wl_message presentationRequests[] = {
    {"destroy", "", presentationTypes + 0},
    {"feedback", "on", presentationTypes + 7},
};
const wl_message presentationEvents[] = {{"clock_id", "u", presentationTypes + 0}};
const wl_message feedbackEvents[] = {
    {"sync_output", "o", presentationTypes + 9},
    {"presented", "uuuuuuu", presentationTypes + 0},
    {"discarded", "", presentationTypes + 0},
};

}  // namespace

const wl_interface trovak_wp_presentation_interface = {"wp_presentation", 1, 2, presentationRequests, 1,
                                                       presentationEvents};
const wl_interface trovak_wp_presentation_feedback_interface = {"wp_presentation_feedback", 1, 0, nullptr, 3,
                                                                feedbackEvents};
}

namespace {

// The request's opcode, which is its index in presentationRequests.
constexpr uint32_t kFeedback = 1;

struct Awaited {
    wl_proxy* feedback;
    std::function<void(std::optional<Presentation>)> done;
};

// Owns its entries: each is deleted either by Finish or by ForgetPresentationReports.
std::set<Awaited*>& Pending()
{
    static std::set<Awaited*> pending;
    return pending;
}

int64_t Nanoseconds(const timespec& t) { return int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec; }

// The compositor's clock, read beside ours.
int64_t OnTheMonotonicClock(int64_t instant, uint32_t clock)
{
    if (clock == CLOCK_MONOTONIC) return instant;
    timespec theirs{}, ours{};
    if (clock_gettime(static_cast<clockid_t>(clock), &theirs) != 0) return 0;
    clock_gettime(CLOCK_MONOTONIC, &ours);
    // With a report at 1000, their clock at 1500 and ours at 9500, the frame was shown 500 ago, so
    // the result is 9000.
    return instant + Nanoseconds(ours) - Nanoseconds(theirs);
}

// The record is unlinked and freed before the callback runs, so the callback may itself ask for
// another report or drop all pending ones.
void Finish(Awaited* awaited, std::optional<Presentation> report)
{
    Pending().erase(awaited);
    wl_proxy_destroy(awaited->feedback);
    auto done = std::move(awaited->done);
    delete awaited;
    done(report);
}

void OnSyncOutput(void*, wl_proxy*, wl_proxy*) {}

void OnPresented(void* data, wl_proxy*, uint32_t secondsHigh, uint32_t secondsLow, uint32_t nanoseconds,
                 uint32_t refresh, uint32_t sequenceHigh, uint32_t sequenceLow, uint32_t)
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    const auto seconds = static_cast<int64_t>((uint64_t{secondsHigh} << 32) | secondsLow);
    Presentation report;
    report.presented = OnTheMonotonicClock(seconds * 1'000'000'000 + nanoseconds, g ? g->presentationClock : CLOCK_MONOTONIC);
    report.refresh = refresh;
    report.sequence = (uint64_t{sequenceHigh} << 32) | sequenceLow;
    Finish(static_cast<Awaited*>(data), report);
}

void OnDiscarded(void* data, wl_proxy*) { Finish(static_cast<Awaited*>(data), std::nullopt); }

// libwayland picks the handler by event opcode, so the members must keep the order of
// feedbackEvents.
struct FeedbackListener {
    void (*syncOutput)(void*, wl_proxy*, wl_proxy*);
    void (*presented)(void*, wl_proxy*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
    void (*discarded)(void*, wl_proxy*);
};
const FeedbackListener feedbackListener{OnSyncOutput, OnPresented, OnDiscarded};

}  // namespace

// On false, `done` is never called.
bool AskWhenPresented(wl_surface* surface, std::function<void(std::optional<Presentation>)> done)
{
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (!g || !g->presentation || !surface) return false;
    wl_proxy* feedback = wl_proxy_marshal_flags(g->presentation, kFeedback, &trovak_wp_presentation_feedback_interface,
                                                wl_proxy_get_version(g->presentation), 0, surface, nullptr);
    if (!feedback) return false;
    auto* awaited = new Awaited{feedback, std::move(done)};
    Pending().insert(awaited);
    // The new proxy inherits the queue of g->presentation, so these handlers run only when the
    // layer's queue is dispatched.
    wl_proxy_add_listener(feedback, reinterpret_cast<void (**)(void)>(const_cast<FeedbackListener*>(&feedbackListener)),
                          awaited);
    return true;
}

// The callbacks are discarded without being called.
void ForgetPresentationReports()
{
    for (Awaited* awaited : Pending()) {
        wl_proxy_destroy(awaited->feedback);
        delete awaited;
    }
    Pending().clear();
}
