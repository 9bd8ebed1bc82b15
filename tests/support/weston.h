// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private Wayland compositor: weston's headless backend on a runtime folder
// of its own, as a desktop session has one.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_directory.h"

class Weston {
public:
    Weston();  // throws when weston cannot start
    ~Weston();
    Weston(const Weston&) = delete;
    Weston& operator=(const Weston&) = delete;

    // What a native Wayland client of this compositor needs, and no X display.
    std::vector<std::string> ClientEnvironment() const;
    const std::filesystem::path& RuntimeDirectory() const { return runtime_.Path(); }

private:
    TempDirectory runtime_{"trovak-weston"};
    std::unique_ptr<ChildProcess> compositor_;
};
