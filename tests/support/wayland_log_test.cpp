// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The desktop tests tell a box from the next by what the client's protocol log
// says; a closed box's id is given to the next one.
#include <gtest/gtest.h>

#include <string>

#include "support/wayland_log.h"

namespace {

std::string BoxOpened(const std::string& surface, const std::string& xdg, const std::string& toplevel)
{
    return "[  10.000]  -> xdg_wm_base@12.get_xdg_surface(new id xdg_surface@" + xdg + ", wl_surface@" + surface + ")\n" +
           "[  10.001]  -> xdg_surface@" + xdg + ".get_toplevel(new id xdg_toplevel@" + toplevel + ")\n" +
           "[  10.002]  -> xdg_toplevel@" + toplevel + ".set_title(\"Trovak\")\n";
}

std::string BoxClosed(const std::string& toplevel) { return "[  11.000]  -> xdg_toplevel@" + toplevel + ".destroy()\n"; }

TEST(OpenWindowsInTheLog, ABoxClosedIsGoneThoughTheNextOneTakesItsId)
{
    const std::string first = BoxOpened("29", "30", "33");
    ASSERT_EQ(OpenWindowsIn(first, "Trovak").size(), 1u);
    const std::string firstName = OpenWindowsIn(first, "Trovak").front();

    const std::string closed = first + BoxClosed("33");
    EXPECT_TRUE(OpenWindowsIn(closed, "Trovak").empty());

    const auto second = OpenWindowsIn(closed + BoxOpened("29", "30", "33"), "Trovak");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second.front(), firstName) << "the second box passes for the first";
    EXPECT_TRUE(OpenWindowsIn(closed + BoxOpened("29", "30", "33"), "Dorur edederuv").empty());
}

}  // namespace
