// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The program's entry: the application, its one window, the event loop.
#include "app/application.h"
#include "window/vezizev.h"

int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
