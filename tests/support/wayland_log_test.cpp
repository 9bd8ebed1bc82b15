// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The desktop tests tell a box from the next by what the client's protocol log
// says; a closed box's id is given to the next one.
#include <gtest/gtest.h>

#include <string>

#include "support/wayland_log.h"

namespace {

// libwayland 1.21 (Debian 12) writes interface@id; 1.23 (Debian 13) writes
// interface#id and the queue's name before each message.
std::string Written(std::string line, bool newer)
{
    // The callers write their lines in the older form, which is thus returned untouched.
    if (!newer) return line;
    // Searching again from the same place is enough, as the character there is no longer an '@'.
    for (size_t at = line.find('@'); at != std::string::npos; at = line.find('@', at)) line[at] = '#';
    // The line must hold "] ", the end of its timestamp. "[  12.000] wl_keyboard#9" becomes "[
    // 12.000] {Default Queue} wl_keyboard#9".
    return line.insert(line.find("] ") + 2, "{Default Queue} ");
}

// Each line goes through Written by itself, since the queue's name is put in once per call. The
// order is the one the parser needs: surface, toplevel, then title.
std::string BoxOpened(const std::string& surface, const std::string& xdg, const std::string& toplevel, bool newer)
{
    return Written("[  10.000]  -> xdg_wm_base@12.get_xdg_surface(new id xdg_surface@" + xdg + ", wl_surface@" + surface + ")\n", newer) +
           Written("[  10.001]  -> xdg_surface@" + xdg + ".get_toplevel(new id xdg_toplevel@" + toplevel + ")\n", newer) +
           Written("[  10.002]  -> xdg_toplevel@" + toplevel + ".set_title(\"Trovak\")\n", newer);
}

std::string BoxClosed(const std::string& toplevel, bool newer)
{
    return Written("[  11.000]  -> xdg_toplevel@" + toplevel + ".destroy()\n", newer);
}

// An event, so without "->" and with a single space after the bracket, as the parser's pattern for
// it expects.
std::string KeyboardEnters(const std::string& surface, bool newer)
{
    return Written("[  12.000] wl_keyboard@9.enter(13, wl_surface@" + surface + ", array[0])\n", newer);
}

// The parameter is Written's newer: true for the form of 1.23.
class InTheLog : public ::testing::TestWithParam<bool> {};

TEST_P(InTheLog, ABoxClosedIsGoneThoughTheNextOneTakesItsId)
{
    const bool newer = GetParam();
    const std::string first = BoxOpened("29", "30", "33", newer);
    // An assertion that stops the test, because front() on an empty vector would be undefined.
    ASSERT_EQ(OpenWindowsIn(first, "Trovak").size(), 1u);
    const std::string firstName = OpenWindowsIn(first, "Trovak").front();

    const std::string closed = first + BoxClosed("33", newer);
    EXPECT_TRUE(OpenWindowsIn(closed, "Trovak").empty());

    // All three ids are the same as before, so only the count in the name can tell the boxes
    // apart: "33#1" first, "33#2" now.
    const auto second = OpenWindowsIn(closed + BoxOpened("29", "30", "33", newer), "Trovak");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second.front(), firstName) << "the second box passes for the first";
    EXPECT_TRUE(OpenWindowsIn(closed + BoxOpened("29", "30", "33", newer), "Dorur edederuv").empty());
}

TEST_P(InTheLog, TheKeyboardIsInTheBoxItEntered)
{
    const bool newer = GetParam();
    // The keyboard enters surface 29, while the title was set on toplevel 33: the test passes only
    // if the ids are joined through xdg_surface 30.
    const KeyboardFocus focus = KeyboardFocusIn(BoxOpened("29", "30", "33", newer) + KeyboardEnters("29", newer), "Trovak");
    EXPECT_EQ(focus.title, "Trovak");
    EXPECT_EQ(focus.entries, 1);
}

// Underscores, because GoogleTest allows no dots in the names of parameters.
INSTANTIATE_TEST_SUITE_P(OfLibwayland, InTheLog, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& version) { return version.param ? "1_23" : "1_21"; });

}  // namespace
