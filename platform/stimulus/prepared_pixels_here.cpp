// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The prepared pixels of the window system the program runs on.
#include "stimulus/prepared_pixels_here.h"

#include <QGuiApplication>

#include "stimulus/prepared_pixmap.h"
#include "stimulus/prepared_subsurface.h"

std::unique_ptr<PreparedPixels> PreparedPixelsForThisWindowSystem()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) return std::make_unique<PreparedPixmap>();
    if (platform == QLatin1String("wayland")) return std::make_unique<PreparedSubsurface>();
    return nullptr;
}
