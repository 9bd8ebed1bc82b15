// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Every handler runs through one place that shows what it raises and goes on.
#include <gtest/gtest.h>

#include "support/case_name.h"

#include "controls/button.h"
#include "controls/form.h"
#include "services/event_dispatch.h"
#include "ground/exception.h"
#include "support/recorders.h"

namespace {

// Checks the text made from an error's message, and that a handler's exception stops at Dispatch.
// A table feeds messages to ErrorBoxText; the other tests throw from a lambda and from a button's
// OnClick, then read what was shown from Recorders. Dispatch returns false for the handler that
// threw and true for the one that finished.
struct TextCase {
    const char* name;
    const char* message;
    const char* shown;
};

class ErrorBoxText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ErrorBoxText, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    // The leading :: reaches the function; inside the fixture the plain name means the class.
    EXPECT_EQ(::ErrorBoxText(GetParam().message), GetParam().shown);
}

// In ASCII '!' and ')' sort before '.', and '/' comes right after it. The UTF-8 bytes of č are
// above 0x7F, so a comparison as signed char would put them before '.'.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorBoxText,
    ::testing::Values(
        TextCase{"Letter", "Integer overflow", "Integer overflow."},
        TextCase{"Digit", "Error 5", "Error 5."},
        TextCase{"AccentedLetter", "Chyba súboru č", "Chyba súboru č."},
        TextCase{"FullStopAlready", "Done.", "Done."},
        TextCase{"Exclamation", "Stop!", "Stop!"},
        TextCase{"Parenthesis", "Failed (disk)", "Failed (disk)"},
        TextCase{"Slash", "Unable to write to /", "Unable to write to /."},
        TextCase{"Empty", "", ""}),
    CaseName{});

TEST(Dispatch, ShowsTheErrorInTheErrorBoxAndGoesOn)
{
    Recorders recorders;
    EXPECT_FALSE(Dispatch([] { throw Exception("Integer overflow"); }));
    EXPECT_TRUE(Dispatch([] {}));
    EXPECT_EQ(recorders.errors, std::vector<std::string>{"Integer overflow."});
    EXPECT_TRUE(recorders.messages.empty());
}

TEST(Dispatch, ButtonClicksGoThroughIt)
{
    Recorders recorders;
    TForm form;
    auto* button = form.Own<TButton>(form);
    int clicks = 0;
    button->OnClick = [&] {
        // Counted before the throw, so clicks shows that the second click still reached the
        // handler.
        ++clicks;
        throw Exception("Unable to write to Vezizev.hsr");
    };
    button->Click();
    button->Click();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(recorders.errors, (std::vector<std::string>{"Unable to write to Vezizev.hsr.",
                                                           "Unable to write to Vezizev.hsr."}));
}

}  // namespace
