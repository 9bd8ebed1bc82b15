// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private Wayland compositor on weston's headless backend.
#include "support/weston.h"

#include <signal.h>
#include <sys/stat.h>

#include <stdexcept>

#include "support/x_session.h"

namespace {
constexpr char kSocket[] = "trovak-wayland";
}

Weston::Weston()
{
    // Wayland clients refuse a runtime folder that others may read.
    chmod(runtime_.Path().c_str(), 0700);
    ChildOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), "DISPLAY", "WAYLAND_DISPLAY"};
    options.quiet = true;
    options.stdoutPath = "/dev/null";
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so", std::string("--socket=") + kSocket,
                                 "--idle-time=0", "--no-config"},
        options);
    if (!WaitUntil([&] { return std::filesystem::exists(runtime_.Path() / kSocket); }, 10s)) {
        throw std::runtime_error("weston did not start");
    }
}

Weston::~Weston()
{
    compositor_->Signal(SIGTERM);
    compositor_->WaitForExit(3s);
}

std::vector<std::string> Weston::ClientEnvironment() const
{
    return {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), std::string("WAYLAND_DISPLAY=") + kSocket, "DISPLAY",
            "QT_QPA_PLATFORM=wayland"};
}
