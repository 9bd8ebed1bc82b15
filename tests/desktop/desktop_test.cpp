// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The built program where its users are: on a Wayland desktop (weston),
// natively and through Xwayland, seen and driven as a person does, through
// weston's output window and its seat.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <vector>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "support/best_time_bytes.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/program_under_test.h"
#include "support/temp_directory.h"
#include "support/wayland_log.h"
#include "support/weston.h"
#include "support/x_session.h"
#include "window/layout.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;



enum class Client { Xwayland, NativeWayland };

struct DesktopCase {
    const char* name;
    Client client;
};

class OnWeston : public ::testing::TestWithParam<DesktopCase> {
protected:
    XServer screen{"1600x1000x24"};  // what a person sees, weston's output in it, and where their hands are
    Desktop person{screen};
    Weston weston{screen};
    TempDirectory temporary{"trovak-e2e-desktop"};
    const fs::path& home = temporary.Path();
    const fs::path log = home / "program.log";  // natively, with the client's protocol log

    std::vector<std::string> Environment() const
    {
        auto environment = GetParam().client == Client::Xwayland ? weston.XwaylandClientEnvironment()
                                                                 : weston.ClientEnvironment();
        if (GetParam().client == Client::NativeWayland) environment.push_back("WAYLAND_DEBUG=client");
        environment.push_back("HOME=" + home.string());
        environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
        return environment;
    }

    // The main window's client area on weston's output, once its frame stands where it asked to be.
    std::optional<OutputArea> Content() const
    {
        if (GetParam().client == Client::NativeWayland) return weston.ContentArea("Dorur edederuv");
        // An X window's place, read from Xwayland, whose screen is weston's.
        ::Display* x = XOpenDisplay(weston.XwaylandDisplay().c_str());
        if (!x) return std::nullopt;
        std::optional<OutputArea> area;
        const Desktop xwayland(x);
        if (const auto window = xwayland.FindWindow("Dorur edederuv", 0ms); window && xwayland.PlacedAsAsked(*window)) {
            const XWindowAttributes a = xwayland.Attributes(*window);
            area = OutputArea{xwayland.RootX(*window), xwayland.RootY(*window), a.width, a.height};
        }
        XCloseDisplay(x);
        return area;
    }

    // Whether the `nth` message box of the run has the keyboard, so that Enter reaches it.
    bool BoxHasKeyboard(int nth) const
    {
        if (GetParam().client == Client::NativeWayland) {
            const KeyboardFocus focus = KeyboardFocusIn(ReadBytes(log), "Trovak");
            return focus.title == "Trovak" && focus.entries >= nth;
        }
        // Through Xwayland: the X input focus, which weston's window manager gives the box.
        ::Display* x = XOpenDisplay(weston.XwaylandDisplay().c_str());
        if (!x) return false;
        const Window focus = Desktop(x).FocusedWindow();
        const bool has = focus != None && Desktop(x).Title(focus) == "Trovak";
        XCloseDisplay(x);
        return has;
    }

    void Save(const std::string& name) const
    {
        person.SavePpm(DefaultRootWindow(screen.Connection()),
                       (fs::path(TROVAK_ARTIFACTS) / (std::string("weston-") + GetParam().name + "-" + name + ".ppm")).string());
    }

    long DarkPixels(const OutputArea& content, const layout::Bounds& at) const
    {
        const auto pixels = person.Grab(DefaultRootWindow(screen.Connection()), content.left + at.left,
                                        content.top + at.top, at.width, at.height);
        return std::count_if(pixels.begin(), pixels.end(), IsDark);
    }

    void Click(const OutputArea& content, layout::Point at) const
    {
        person.ClickAt(content.left + at.x, content.top + at.y);
    }

    // Dismisses every message box with Enter, as a person would; returns how many.
    int DismissBoxes() const
    {
        int dismissed = 0;
        std::vector<int> boxes;
        while (WaitUntil([&] { return !(boxes = weston.WindowsTitled("Trovak")).empty(); },
                         dismissed == 0 ? 3000ms : 1000ms, 50ms)) {
            if (!WaitUntil([&] { return BoxHasKeyboard(dismissed + 1); }, 5s, 20ms)) {
                Save("box-without-keyboard");
                ADD_FAILURE() << "the box never has the keyboard";
                return dismissed;
            }
            person.PressKey(XK_Return);
            const int box = boxes.front();
            if (!WaitUntil([&] {
                    const auto open = weston.WindowsTitled("Trovak");
                    return std::find(open.begin(), open.end(), box) == open.end();
                }, 3s, 50ms)) {
                Save("box-stays");
                ADD_FAILURE() << "box stays open";
                return dismissed;
            }
            ++dismissed;
        }
        return dismissed;
    }

    // The close box: the rightmost mark on the title bar, whoever draws the frame.
    // A mark is what stands out from the bar, dark when the window is active, grey when not.
    void ClickCloseBox(const OutputArea& content) const
    {
        // Inside the content's columns: a frame's shadow beyond them is dark too.
        const int top = content.top - 26, height = 22, left = content.left + content.width / 2,
                  width = content.width / 2;
        const auto bar = person.Grab(DefaultRootWindow(screen.Connection()), left, top, width, height);
        const auto lightness = [](uint32_t p) {
            return (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
        };
        std::vector<uint32_t> sorted;
        for (const uint32_t p : bar) sorted.push_back(lightness(p));
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const uint32_t background = sorted[sorted.size() / 2];
        const auto mark = [&](int x, int y) {
            return lightness(bar.at(static_cast<size_t>(y * width + x))) + 30 < background;
        };
        int right = -1;
        for (int x = width - 1; x >= 0 && right < 0; --x)
            for (int y = 0; y < height; ++y)
                if (mark(x, y)) right = x;
        if (right < 0) Save("no-close-box");
        ASSERT_GE(right, 0) << "no close box on the title bar";
        long sumX = 0, sumY = 0, count = 0;
        for (int x = std::max(0, right - 14); x <= right; ++x)
            for (int y = 0; y < height; ++y)
                if (mark(x, y)) sumX += x, sumY += y, ++count;
        person.ClickAt(left + static_cast<int>(sumX / count), top + static_cast<int>(sumY / count));
    }
};

TEST_P(OnWeston, AVisualTrialRunsAndTheWindowClosesWithTheBestTimeSaved)
{
    ChildOptions options;
    options.environment = Environment();
    options.stderrPath = log.string();
    ChildProcess program({Executable()}, options);

    std::optional<OutputArea> content;
    ASSERT_TRUE(WaitUntil([&] { return (content = Content()).has_value(); }, 30s, 100ms))
        << "no window on weston; the program said: " << ReadBytes(log).substr(0, 2000);
    EXPECT_EQ(content->width, layout::kClientWidth);
    EXPECT_EQ(content->height, layout::kClientHeight);
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) > 50; }, 10s)) << "no panel";

    Click(*content, layout::kTestuj);
    person.MoveTo(content->left + 10, content->top + 10);  // weston draws the pointer into the picture
    // The wait is 3 s at the least: the person sees the panel go before it, and nothing else.
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) == 0; }, 3s, 5ms))
        << "the panel is still seen";
    if (DarkPixels(*content, layout::kLabel1) != 0) Save("panel-went-with-the-word");
    EXPECT_EQ(DarkPixels(*content, layout::kLabel1), 0) << "the panel went only with the word";
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kLabel1) > 200; }, 5s, 1ms)) << "no word";
    std::this_thread::sleep_for(200ms);  // the person's reaction
    person.PressKey(XK_space);
    Save("word");  // it stays while the time is shown
    EXPECT_EQ(DismissBoxes(), 2) << "the time and the first best";
    EXPECT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kLabel1) == 0; }, 2s)) << "the word stays";
    EXPECT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) > 50; }, 2s)) << "no panel again";

    ClickCloseBox(*content);
    const auto status = program.WaitForExit(10s);
    ASSERT_TRUE(status) << "still running after the close box";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    const std::string file = ReadBytes(home / "data" / "trovak" / "Vezizev.hsr");
    const auto visual = SavedTime(file, kVisualKeyBytes);
    ASSERT_TRUE(visual) << file;
    EXPECT_GT(*visual, 150) << file;
    EXPECT_LT(*visual, 600) << file;
}

// Space pressed during the wait counts no tick, with the compositor's own stamp on the key.
TEST_P(OnWeston, SpaceDuringTheWaitCountsNoTick)
{
    ChildOptions options;
    options.environment = Environment();
    options.stderrPath = log.string();
    ChildProcess program({Executable()}, options);
    std::optional<OutputArea> content;
    ASSERT_TRUE(WaitUntil([&] { return (content = Content()).has_value(); }, 30s, 100ms)) << "no window on weston";
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) > 50; }, 10s)) << "no panel";
    Click(*content, layout::kTestuj);
    person.MoveTo(content->left + 10, content->top + 10);
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) == 0; }, 3s, 5ms)) << "the wait did not begin";
    person.PressKey(XK_space);
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kLabel1) > 200; }, 7s, 1ms)) << "no word";
    EXPECT_EQ(DismissBoxes(), 2) << "the time and the first best";
    program.Signal(SIGTERM);  // a session's end saves the best time, as a close does
    ASSERT_TRUE(program.WaitForExit(10s));
    EXPECT_EQ(SavedTime(ReadBytes(home / "data" / "trovak" / "Vezizev.hsr"), kVisualKeyBytes), 0);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnWeston,
                         ::testing::Values(DesktopCase{"Xwayland", Client::Xwayland},
                                           DesktopCase{"NativeWayland", Client::NativeWayland}),
                         CaseName());

// On Wayland a dock ties the window to its launcher by the app_id, which must be the launcher's name.
TEST(ProgramOnWayland, TheWindowsAppIdIsTheLaunchersName)
{
    Weston weston;
    const TempDirectory temporary{"trovak-e2e-wayland"};
    const auto log = temporary.Path() / "wayland-debug.log";
    ChildOptions options;
    options.environment = weston.ClientEnvironment();
    options.environment.push_back("WAYLAND_DEBUG=client");
    options.environment.push_back("XDG_DATA_HOME=" + (temporary.Path() / "data").string());
    options.stderrPath = log.string();
    ChildProcess program({Executable()}, options);

    std::vector<std::string> appIds;
    ASSERT_TRUE(WaitUntil([&] { return !(appIds = AppIdsIn(ReadBytes(log))).empty(); }, 15s, 100ms))
        << "no window on weston";
    EXPECT_EQ(appIds.front(), fs::path(TROVAK_LAUNCHER).stem().string());

    program.Signal(SIGTERM);
    const auto status = program.WaitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(status->code, 143);
}

}  // namespace
