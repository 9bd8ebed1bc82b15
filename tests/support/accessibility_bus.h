// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private session bus with the AT-SPI accessibility bus on it, as a desktop
// running a screen reader has, and what a screen reader reads there.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_directory.h"

class AccessibilityBus {
public:
    AccessibilityBus();  // throws when the buses cannot start
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // What a program needs to be read over this bus.
    std::vector<std::string> ClientEnvironment() const;

    struct Object {
        int depth;
        std::string role, name, description;
    };
    // Every object of the named application, in tree order; empty if it is not there.
    std::vector<Object> Tree(const std::string& application) const;

private:
    TempDirectory directory_{"trovak-a11y"};
    std::string address_;
    std::unique_ptr<ChildProcess> sessionBus_;
    std::unique_ptr<ChildProcess> launcher_;
};
