// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private X server, the program started on it, and what a person's hands
// and eyes do there: find windows, click, press keys, read pixels.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"

// Xvfb on a display number it picks itself (-displayfd), so runs never collide.
class XServer {
public:
    // `screen` as Xvfb takes it: width x height x depth.
    explicit XServer(const std::string& screen = "1440x900x24");
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& Name() const { return name_; }
    // The server dies under its clients, as when the display goes away. Our own
    // connection is dropped unclosed: any request on it would end this process.
    void Kill();
    ::Display* Connection() const { return display_; }
    pid_t Pid() const { return process_->Pid(); }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string name_;
    ::Display* display_ = nullptr;
};

// The built program as a child process on the given display.
class Program : public ChildProcess {
public:
    Program(const XServer& server, const std::vector<std::string>& arguments,
            const std::vector<std::string>& environment = {});
};

class Desktop {
public:
    explicit Desktop(const XServer& server) : display_(server.Connection()) {}
    explicit Desktop(::Display* connection) : display_(connection) {}

    // A mapped top-level window with this title, waiting up to `timeout`.
    std::optional<Window> FindWindow(const std::string& title, std::chrono::milliseconds timeout) const;
    std::vector<Window> WindowsTitled(const std::string& title) const;
    std::string Title(Window window) const;
    std::string ClassName(Window window) const;  // the class half of WM_CLASS
    // Whether a window manager has put the window into a frame of its own, and
    // the frame's corner stands where the window asked to be (its WM_NORMAL_HINTS).
    bool PlacedAsAsked(Window window) const;
    // Whether a window manager has framed the window and said how: its _NET_FRAME_EXTENTS.
    bool FrameExtentsKnown(Window window) const;
    // The window that has the keyboard; None when none has.
    Window FocusedWindow() const;
    // Client-area size and position on the screen.
    XWindowAttributes Attributes(Window window) const;
    int RootX(Window window) const;
    int RootY(Window window) const;

    void Focus(Window window) const;  // as a window manager does for a new window
    void MoveTo(int rootX, int rootY) const;
    void ClickAt(int rootX, int rootY) const;
    void Click() const;  // where the pointer is
    void PressKey(unsigned long keysym) const;  // XK_space, XK_Return, ...
    // Types ASCII letters, digits and the marks of a path, as a US keyboard has them.
    void Type(const std::string& text) const;
    void RequestClose(Window window) const;     // WM_DELETE_WINDOW, as the close box sends it

    // The window's pixels, top-left origin, as 0xRRGGBB.
    std::vector<uint32_t> Grab(Window window, int x, int y, int width, int height) const;
    // A PNG-free dump for people: a binary PPM of the window.
    void SavePpm(Window window, const std::string& path) const;

private:
    ::Display* display_;
};

// Polls `done` until it holds or `timeout` passes.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds every = std::chrono::milliseconds(5));
