// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Runs the layer's tests that need a real X server: a private Xvfb, one application.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/application.h"

#include "support/x_session.h"

XServer* TestXServer = nullptr;

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XServer server;
    TestXServer = &server;
    setenv("DISPLAY", server.Name().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    TApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
