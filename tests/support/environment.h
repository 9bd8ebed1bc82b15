// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// This process's own environment, set from a list as child processes get theirs.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

// Each "NAME=value" is set, each bare "NAME" unset.
inline void UseEnvironment(const std::vector<std::string>& variables)
{
    for (const std::string& variable : variables) {
        const size_t equals = variable.find('=');
        if (equals == std::string::npos) unsetenv(variable.c_str());
        else setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
    }
}

// For a Qt client on Wayland, which sets up EGL as its first window opens: Mesa's
// llvmpipe keeps LLVM's set-up for the life of the process in a driver it unloads
// before the leak check, where no suppression can name it. Our windows draw no GL,
// and the plain software driver leaves nothing behind.
inline constexpr const char* kWaylandClientDriver = "GALLIUM_DRIVER=softpipe";
