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

// mutter in its nested mode, one output of 1280 x 1024, or at 200 %
// 2560 x 1440 (1280 x 720 logical).
class Mutter final : public NestedDesktop {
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
    ~Mutter() override;

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<std::string> XwaylandClientEnvironment() const override;
    const std::string& XwaylandDisplay() const override { return xwayland_; }
    std::string XwaylandAuthority() const override { return xauthority_; }
    void Kill() override;
    const char* Name() const override { return "mutter"; }
    pid_t Pid() const override { return compositor_->Pid(); }
    int Scale() const override { return scale_; }
    // How often mutter showed its dialog for a window that did not answer in
    // time: GNOME's asks whether to wait or close it; here a stand-in counts.
    int HungWindowDialogs() const;

private:
    std::vector<std::string> Base() const;

    TempDirectory runtime_{"trovak-mutter"};
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> portal_;  // GNOME's settings, which Qt reads
    std::unique_ptr<ChildProcess> compositor_;
    std::string xwayland_, xauthority_;
    int scale_;
};

// kwin_wayland on its X11 backend, one output of 1280 x 1024 (or 1280 x 720 at scale 2).
class KWin final : public NestedDesktop {
public:
    struct Options {
        int scale = 1;
        // More folders to look for launchers and icons in, as an installed package puts them.
        std::string dataDirectory;
    };
    KWin(const XServer& screen, const Options& options);
    ~KWin() override;

    std::vector<std::string> ClientEnvironment() const override;
    std::vector<std::string> XwaylandClientEnvironment() const override;
    const std::string& XwaylandDisplay() const override { return xwayland_; }
    void Kill() override;
    const char* Name() const override { return "KWin"; }
    pid_t Pid() const override { return compositor_->Pid(); }
    int Scale() const override { return scale_; }

private:
    std::vector<std::string> Base() const;

    TempDirectory runtime_{"trovak-kwin"};
    std::string plasmaVersion_;  // of the Plasma this KWin comes with, as a Plasma session tells its programs
    std::unique_ptr<ChildProcess> bus_;
    std::unique_ptr<ChildProcess> compositor_;
    std::string xwayland_;
    int scale_;
};
