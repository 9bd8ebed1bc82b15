// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// One measured session: the program's window in this process, driven from a
// second thread through XTest, with only the message box replaced.
#pragma once

#include <string>

struct SessionOptions {
    bool qtTimer = false;  // a QTimer (Qt::PreciseTimer) in place of the kernel timer
    int seriesPerMode = 6;  // five trials each, visual then sound
    unsigned seed = 1;
};

// Prints one line per trial and per CPU figure on stdout; returns the exit code.
int RunSession(const SessionOptions& options);
