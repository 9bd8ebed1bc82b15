// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Runs the widget tests on Qt's offscreen platform, inside one application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

#include "app/application.h"
#include "support/temp_directory.h"

int main(int argc, char** argv)
{
    // The best-time file of whoever runs the tests is never read or written.
    const TempDirectory dataHome("trovak-test-data");
    // Offscreen's own screen is 800 x 800, which would shrink the window; this one
    // is as large as the end-to-end tests' X server, where the layout fits as it is.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || std::string_view(platform) == "offscreen") {
        const auto screens = dataHome.Path() / "screens.json";
        std::ofstream(screens) << R"({"screens": [{"name": "test", "x": 0, "y": 0, "width": 1440, "height": 900,)"
                                  R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens.string()).c_str(), 1);
    }
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    // Nor is the sound server of whoever runs them: a test that wants one starts its own.
    setenv("PULSE_SERVER", "unix:/nonexistent/trovak/native", 1);
    setenv("PIPEWIRE_RUNTIME_DIR", "/nonexistent/trovak", 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
