// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The program's entry: the application, its one window, the event loop.
#include "app/application.h"
#include "window/command_line.h"
#include "window/vezizev.h"

int main(int argc, char* argv[])
{
    if (const auto answered = AnswerCommandLine(argc, argv, stdout)) return *answered;
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
