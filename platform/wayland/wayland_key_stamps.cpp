// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A key's stamp to the nanosecond, where the compositor offers input timestamps.
#include "wayland/wayland_key_stamps.h"

#include <unistd.h>
#include <wayland-client.h>

#include <array>

#include "input-timestamps-unstable-v1-client-protocol.h"
#include "wayland/wayland_display.h"

namespace {

// Pairs each key press with the nanosecond stamp sent just before it. Two listeners on the layer's
// queue share `stamps`: OnTimestamp leaves a stamp in `next`, and OnKey takes it and files the
// press in a ring. WaylandKeyStampNs dispatches that queue, then looks a press up by its
// millisecond stamp; it finds nothing until HearWaylandKeyStamps has made the keyboard.
struct Press {
    uint32_t ms = 0;
    std::optional<Duration> ns;
};

struct Stamps {
    wl_keyboard* keyboard = nullptr;
    zwp_input_timestamps_v1* timestamps = nullptr;
    std::optional<Duration> next;  // for the next event that carries a stamp
    // A ring: the ninth press overwrites the first.
    std::array<Press, 8> presses{};
    size_t latest = 0;
};

Stamps stamps;

void OnTimestamp(void*, zwp_input_timestamps_v1*, uint32_t secHi, uint32_t secLo, uint32_t nsec)
{
    // The seconds come in two halves: secHi 1 and secLo 5 make 4294967301.
    const auto seconds = static_cast<int64_t>((uint64_t{secHi} << 32) | secLo);
    stamps.next = std::chrono::seconds(seconds) + Duration(nsec);
}

const zwp_input_timestamps_v1_listener kTimestampsListener{OnTimestamp};

// The descriptor is the client's to close; each keymap would leak one otherwise.
void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t time, uint32_t, uint32_t state)
{
    const std::optional<Duration> ns = stamps.next;
    // Releases use up their stamp too, so none carries over to a later key.
    stamps.next.reset();
    // Only a nanosecond stamp whose millisecond is the key's own belongs to it.
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !ns ||
        static_cast<uint32_t>(std::chrono::floor<std::chrono::milliseconds>(*ns).count()) != time)
        return;
    // Moved before the write, so `latest` stays on the newest press; slot 7 is followed by 0.
    stamps.latest = (stamps.latest + 1) % stamps.presses.size();
    stamps.presses[stamps.latest] = Press{time, ns};
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener{OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

}  // namespace

bool HearWaylandKeyStamps()
{
    if (stamps.keyboard) return true;
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (!g || !g->seat || !g->inputTimestamps) return false;
    WhenLayerUnbinds(StopHearingWaylandKeyStamps);
    stamps = {};
    // Both on the seat's queue, the layer's own: a stamp comes just before its key.
    stamps.keyboard = wl_seat_get_keyboard(g->seat);
    if (!stamps.keyboard) return false;
    wl_keyboard_add_listener(stamps.keyboard, &kKeyboardListener, nullptr);
    stamps.timestamps = zwp_input_timestamps_manager_v1_get_keyboard_timestamps(g->inputTimestamps, stamps.keyboard);
    zwp_input_timestamps_v1_add_listener(stamps.timestamps, &kTimestampsListener, nullptr);
    // Requests wait in a buffer until flushed.
    wl_display_flush(g->display);
    return true;
}

void StopHearingWaylandKeyStamps()
{
    if (stamps.timestamps) zwp_input_timestamps_v1_destroy(stamps.timestamps);
    if (stamps.keyboard) {
        // Older keyboards have no release request; destroying one only drops the client's side.
        if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(stamps.keyboard)) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
            wl_keyboard_release(stamps.keyboard);
        else
            wl_keyboard_destroy(stamps.keyboard);
    }
    // With the pointers null, a second stop does nothing and hearing can begin anew.
    stamps = {};
}

std::optional<Duration> WaylandKeyStampNs(uint32_t stampMs)
{
    if (!stamps.keyboard) return std::nullopt;
    DispatchLayerEvents();
    for (size_t back = 0; back < stamps.presses.size(); ++back) {
        // Newest first, so of two presses in one millisecond the later wins. Adding the size keeps
        // the unsigned index from wrapping: latest 1, back 3 gives slot 6.
        const Press& press = stamps.presses[(stamps.latest + stamps.presses.size() - back) % stamps.presses.size()];
        if (press.ns && press.ms == stampMs) return press.ns;
    }
    return std::nullopt;
}
