// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Runs the widget tests on Qt's offscreen platform, inside one application.
#include <gtest/gtest.h>

#include <cstdlib>

#include "services/application.h"
#include "support/temp_directory.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The best-time file of whoever runs the tests is never read or written.
    const TempDirectory dataHome("trovak-test-data");
    setenv("XDG_DATA_HOME", dataHome.Path().c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
