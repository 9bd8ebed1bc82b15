// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Runs the layer's tests that need a real Wayland compositor: weston as a
// desktop inside a private Xvfb, whose screen the tests read, one application.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/application.h"

#include "support/environment.h"
#include "support/weston.h"
#include "support/x_session.h"

XServer* TestScreen = nullptr;
Weston* TestWeston = nullptr;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();  // ctest asks for the names alone
    XServer screen("1600x1000x24");
    Weston weston(screen);
    TestScreen = &screen;
    TestWeston = &weston;
    UseEnvironment(weston.ClientEnvironment());
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
