// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private Wayland compositor, weston, on a runtime folder of its own, as a
// desktop session has one: headless, or as a desktop inside an Xvfb.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/nested_desktop.h"
#include "support/temp_directory.h"

class XServer;

// A rectangle on weston's output, in its pixels.
struct OutputArea {
    int left = 0, top = 0, width = 0, height = 0;
};

// The scene graph of the weston that `environment` (XDG_RUNTIME_DIR, WAYLAND_DISPLAY) names.
std::string ReadSceneGraph(const std::vector<std::string>& environment);
// Where a native top-level window's content is in such a graph, past the frame
// the client draws itself: its opaque area. Empty if no such window is shown.
std::optional<OutputArea> ContentAreaIn(const std::string& sceneGraph, const std::string& title);

class Weston final : public NestedDesktop {
public:
    // Headless: no seat, nothing to see.
    Weston();
    // A desktop on the x11 backend: one 60 Hz output of 1440 x 900 drawn by pixman
    // into a window at the top left of `screen`, which must be larger; the screen's
    // pointer and keyboard are weston's seat (XTest on `screen` reaches the
    // programs). With the desktop shell, Xwayland for X clients, and the debug
    // streams. Throws when weston cannot start.
    explicit Weston(const XServer& screen);
    ~Weston() override;
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    std::vector<std::string> ClientEnvironment() const override;
    // Desktop only.
    std::vector<std::string> XwaylandClientEnvironment() const override;
    const std::string& XwaylandDisplay() const override { return xwayland_; }
    void Kill() override;
    const char* Name() const override { return "weston"; }
    pid_t Pid() const override { return compositor_->Pid(); }
    const std::filesystem::path& RuntimeDirectory() const { return runtime_.Path(); }
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY alone: for weston's own tools.
    std::vector<std::string> ToolEnvironment() const;

    // Weston's own account of what it shows (the scene-graph debug stream).
    std::string SceneGraph() const;
    // The surface IDs of the shown top-level windows with this title.
    std::vector<int> WindowsTitled(const std::string& title) const;
    std::optional<OutputArea> ContentArea(const std::string& title) const { return ContentAreaIn(SceneGraph(), title); }
    // Records the timeline debug stream (commits and repaints, on
    // CLOCK_MONOTONIC) to `file` for as long as the returned process lives.
    std::unique_ptr<ChildProcess> RecordTimeline(const std::filesystem::path& file) const;
    // The weston process and, once an X client came, Xwayland.
    std::vector<pid_t> Pids() const;

private:
    TempDirectory runtime_{"trovak-weston"};
    std::unique_ptr<ChildProcess> compositor_;
    std::string xwayland_;
};
