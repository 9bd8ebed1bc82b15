// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A desktop's compositor as a person's session has it, nested in an Xvfb of
// its own on a private runtime folder and session bus: weston, mutter
// (GNOME's) or KWin (KDE's), each with its Xwayland. XTest on the outer Xvfb
// is the person's hands, its screen their eyes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_directory.h"

class XServer;

class NestedDesktop {
public:
    virtual ~NestedDesktop() = default;
    // What a native Wayland client of this compositor needs, and no X display.
    virtual std::vector<std::string> ClientEnvironment() const = 0;
    // What an X client needs to come through its Xwayland.
    virtual std::vector<std::string> XwaylandClientEnvironment() const = 0;
    virtual const std::string& XwaylandDisplay() const = 0;
    // The cookie its Xwayland wants, where it wants one.
    virtual std::string XwaylandAuthority() const { return {}; }
    // The compositor dies under its clients, as when a session's display goes away.
    virtual void Kill() = 0;
    virtual const char* Name() const = 0;
    // The compositor's process; its Xwayland is a child of it.
    virtual pid_t Pid() const = 0;
    // Output pixels per logical pixel.
    virtual int Scale() const { return 1; }
    // The title of its window on the screen, which takes the keyboard.
    const std::string& OutputTitle() const { return outputTitle_; }

protected:
    std::string outputTitle_;
};

// mutter or KWin as a session has them: a runtime folder and a session bus
// of their own, the compositor, its Xwayland. Gone in that order backwards.
class SessionCompositor : public NestedDesktop {
public:
    explicit SessionCompositor(const char* runtimeName, int scale);
    ~SessionCompositor() override;

    const std::string& XwaylandDisplay() const override { return xwayland_; }
    void Kill() override;
    pid_t Pid() const override { return compositor_->Pid(); }
    int Scale() const override { return scale_; }

protected:
    // The session's environment, which every process of it gets.
    std::vector<std::string> Base() const;

    TempDirectory runtime_;
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> compositor_;
    std::string xwayland_;
    int scale_;
};

// mutter in its nested mode, one output of 1280 x 1024, or at 200 %
// 2560 x 1440 (1280 x 720 logical).
class Mutter final : public SessionCompositor {
public:
    struct Options {
        int scale = 1;
        // How long mutter waits for a window to answer its ping before it
        // takes the window for hung; nullopt: mutter's own default (5 s).
        std::optional<int> checkAliveTimeoutMs;
        // Where mutter writes its trace of commits and frames; none where empty.
        std::string traceFile;
        // The person chose GNOME's dark style: its portal says so.
        bool darkStyle = false;
    };
    Mutter(const XServer& screen, const Options& options);
    ~Mutter() override;  // its portal first

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<std::string> XwaylandClientEnvironment() const override;
    std::string XwaylandAuthority() const override { return xauthority_; }
    const char* Name() const override { return "mutter"; }
    // How often mutter showed its dialog for a window that did not answer in
    // time: GNOME's asks whether to wait or close it; here a stand-in counts.
    int HungWindowDialogs() const;

private:
    std::unique_ptr<ChildProcess> portal_;  // GNOME's settings, which Qt reads
    std::string xauthority_;
};

// kwin_wayland on its X11 backend, one output of 1280 x 1024 (or 1280 x 720 at scale 2).
class KWin final : public SessionCompositor {
public:
    struct Options {
        int scale = 1;
        // More folders to look for launchers and icons in, as an installed package puts them.
        std::string dataDirectory;
    };
    KWin(const XServer& screen, const Options& options);

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<std::string> XwaylandClientEnvironment() const override;
    const char* Name() const override { return "KWin"; }

private:
    std::string plasmaVersion_;  // of the Plasma this KWin comes with, as a Plasma session tells its programs
};
