// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Space and Enter pressed on the program's windows, as the compositor tells a keyboard of the layer's own.
#include "wayland/wayland_key_watch.h"

#include <linux/input-event-codes.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <vector>

#include "wayland/wayland_display.h"

namespace {

struct Watch {
    wl_keyboard* keyboard = nullptr;
    std::vector<uint32_t> held;  // evdev codes
    bool pressed = false;
};

Watch watch;

// Where a key comes from the kernel's input: no layout moves Space and Enter.
bool IsResponseKey(uint32_t code) { return code == KEY_SPACE || code == KEY_ENTER || code == KEY_KPENTER; }

void OnKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }

// The keys held as the focus comes: a later press of one is no fresh one.
void OnEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array* keys)
{
    watch.held.clear();
    const auto* codes = static_cast<const uint32_t*>(keys->data);
    watch.held.assign(codes, codes + keys->size / sizeof(uint32_t));
}

void OnLeave(void*, wl_keyboard*, uint32_t, wl_surface*) { watch.held.clear(); }

void OnKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state)
{
    const auto at = std::ranges::find(watch.held, code);
    if (state != WL_KEYBOARD_KEY_STATE_PRESSED) {
        if (at != watch.held.end()) watch.held.erase(at);
        return;
    }
    if (at != watch.held.end()) return;
    watch.held.push_back(code);
    if (IsResponseKey(code)) watch.pressed = true;
}

void OnModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kListener{OnKeymap, OnEnter, OnLeave, OnKey, OnModifiers, OnRepeatInfo};

}  // namespace

bool WatchWaylandKeyboard()
{
    StopWatchingWaylandKeyboard();
    const WaylandGlobals* g = LayerWaylandGlobals();
    if (!g || !g->seat) return false;
    WhenLayerUnbinds(StopWatchingWaylandKeyboard);
    watch = {};
    // Made on the seat's queue, the layer's own.
    watch.keyboard = wl_seat_get_keyboard(g->seat);
    if (!watch.keyboard) return false;
    wl_keyboard_add_listener(watch.keyboard, &kListener, nullptr);
    wl_display_flush(g->display);
    return true;
}

void StopWatchingWaylandKeyboard()
{
    if (!watch.keyboard) return;
    // Events already on their way to it are dropped with it.
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(watch.keyboard)) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(watch.keyboard);
    else
        wl_keyboard_destroy(watch.keyboard);
    watch = {};
}

bool WaylandResponseKeyPressed() { return watch.keyboard && watch.pressed; }
