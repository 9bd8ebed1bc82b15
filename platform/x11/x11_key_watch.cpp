// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Space and Enter pressed on the program's windows, read on an X connection of the layer's own.
#include "x11/x11_key_watch.h"

#include <QGuiApplication>
#include <QWindow>
#include <xcb/xcb.h>
// xkb.h names a field "explicit", a C++ keyword.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wkeyword-macro"
#endif
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#ifdef __clang__
#pragma clang diagnostic pop
#endif

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <ctime>
#include <vector>

#include "ground/clock.h"
#include "x11/xcb_connection.h"

namespace {

// The keysyms Qt reads as Space and Enter: space, Return and KP_Enter.
constexpr xcb_keysym_t kResponseKeysyms[] = {0x0020, 0xff0d, 0xff8d};

struct Watch {
    xcb_connection_t* connection = nullptr;
    int deadline = -1;  // a timerfd: unlike a poll's timeout it has no slack
    bool detectableRepeat = false;
    std::bitset<256> responseKeys;  // the key codes that type Space or Enter
    std::bitset<256> held;
    std::vector<xcb_window_t> windows;
    // Without detectable auto-repeat a held key sends a release and a press at one time.
    xcb_keycode_t releasedCode = 0;
    xcb_timestamp_t releasedAt = 0;
    bool watching = false;
    bool pressed = false;
};

Watch* watch = nullptr;
bool unavailable = false;

// A held key repeats as presses alone, with no release before each.
bool AskForDetectableRepeat(xcb_connection_t* c)
{
    xcb_xkb_use_extension_reply_t* xkb = xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, 1, 0), nullptr);
    const bool supported = xkb && xkb->supported;
    free(xkb);
    if (!supported) return false;
    constexpr uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    xcb_xkb_per_client_flags_reply_t* flags = xcb_xkb_per_client_flags_reply(
        c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0), nullptr);
    const bool on = flags && (flags->value & detectable);
    free(flags);
    return on;
}

Watch* Open()
{
    if (watch || unavailable) return watch;
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        unavailable = true;
        return nullptr;
    }
    watch = new Watch;
    watch->connection = c;
    watch->deadline = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    watch->detectableRepeat = AskForDetectableRepeat(c);
    return watch;
}

// Where a layout puts Space and Enter: learnt anew at each watch, so that a changed keymap counts.
void LearnResponseKeys(Watch& w)
{
    const xcb_setup_t* setup = xcb_get_setup(w.connection);
    const xcb_keycode_t first = setup->min_keycode, last = setup->max_keycode;
    xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
        w.connection, xcb_get_keyboard_mapping(w.connection, first, static_cast<uint8_t>(last - first + 1)), nullptr);
    if (!map) return;
    w.responseKeys.reset();
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map);
    const ptrdiff_t perCode = map->keysyms_per_keycode;
    for (int code = first; code <= last; ++code) {
        const xcb_keysym_t* own = keysyms + (code - first) * perCode;
        for (ptrdiff_t i = 0; i < perCode; ++i)
            if (std::ranges::find(kResponseKeysyms, own[i]) != std::end(kResponseKeysyms))
                w.responseKeys.set(static_cast<size_t>(code));
    }
    free(map);
}

void Take(Watch& w, const xcb_generic_event_t& event)
{
    switch (event.response_type & 0x7f) {
    case XCB_KEY_PRESS: {
        const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
        const bool repeat = w.held[key.detail] || (!w.detectableRepeat && key.detail == w.releasedCode &&
                                                   key.time == w.releasedAt);
        w.held.set(key.detail);
        if (!repeat && w.responseKeys[key.detail]) w.pressed = true;
        break;
    }
    case XCB_KEY_RELEASE: {
        const auto& key = reinterpret_cast<const xcb_key_release_event_t&>(event);
        w.held.reset(key.detail);
        w.releasedCode = key.detail;
        w.releasedAt = key.time;
        break;
    }
    default: break;  // a mapping change is learnt at the next watch; a window gone ends nothing
    }
}

void TakeWhatCame(Watch& w)
{
    while (xcb_generic_event_t* event = xcb_poll_for_event(w.connection)) {
        if (w.watching) Take(w, *event);
        free(event);
    }
}

void SelectKeys(const Watch& w, uint32_t mask)
{
    for (const xcb_window_t window : w.windows) xcb_change_window_attributes(w.connection, window, XCB_CW_EVENT_MASK, &mask);
}

}  // namespace

bool WatchXKeyboard()
{
    if (!XcbConnection()) return false;
    Watch* w = Open();
    if (!w || xcb_connection_has_error(w->connection)) return false;
    // The X server sends a key to the window with the input focus, whichever of ours it is.
    w->windows.clear();
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() && window->handle()) w->windows.push_back(static_cast<xcb_window_t>(window->winId()));
    w->watching = false;
    TakeWhatCame(*w);  // what came after the last watch ended
    SelectKeys(*w, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE);
    LearnResponseKeys(*w);
    // What is held now, asked after the selection: a later press of it is its repeat.
    xcb_query_keymap_reply_t* keys = xcb_query_keymap_reply(w->connection, xcb_query_keymap(w->connection), nullptr);
    w->held.reset();
    for (size_t code = 0; keys && code < 256; ++code)
        if (keys->keys[code / 8] & (1u << (code % 8))) w->held.set(code);
    free(keys);
    TakeWhatCame(*w);  // those came before the reply, and are held now
    w->releasedCode = 0;
    w->pressed = false;
    w->watching = true;
    return true;
}

void StopWatchingXKeyboard()
{
    if (!watch || !watch->watching) return;
    watch->watching = false;
    SelectKeys(*watch, 0);
    xcb_flush(watch->connection);
}

bool SleepWatchingXKeyboard(Instant deadline)
{
    if (!watch || !watch->watching) return false;
    Watch& w = *watch;
    const itimerspec at{{0, 0}, ToTimespec(deadline)};
    if (w.deadline < 0 || timerfd_settime(w.deadline, TFD_TIMER_ABSTIME, &at, nullptr) != 0) return false;
    pollfd ready[2] = {{w.deadline, POLLIN, 0}, {xcb_get_file_descriptor(w.connection), POLLIN, 0}};
    for (;;) {
        TakeWhatCame(w);  // xcb may hold events it read with a reply, which the poll would not tell
        if (w.pressed) return true;
        if (xcb_connection_has_error(w.connection)) {
            // The server is gone: Qt sees that itself once its loop runs; the wait goes on alone.
            w.watching = false;
            const timespec until = ToTimespec(deadline);
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
            }
            return true;
        }
        if (poll(ready, 2, -1) < 0) continue;  // a signal: the deadline stands
        if (ready[0].revents & POLLIN) {
            uint64_t expirations = 0;
            if (read(w.deadline, &expirations, sizeof expirations) == static_cast<ssize_t>(sizeof expirations)) return true;
        }
    }
}

bool XResponseKeyPressed() { return watch && watch->watching && watch->pressed; }
