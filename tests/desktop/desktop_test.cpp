// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The built program where its users are: on the desktops of GNOME (mutter),
// KDE (KWin) and weston, natively on Wayland and through Xwayland, seen and
// driven as a person does, through the compositor's output window and its seat.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/accessibility_bus.h"
#include "support/best_time_bytes.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/nested_desktop.h"
#include "support/program_under_test.h"
#include "support/temp_directory.h"
#include "support/wayland_log.h"
#include "support/weston.h"
#include "support/x_session.h"
#include "window/layout.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Compositor { Weston, Mutter, KWin };
enum class Client { Xwayland, NativeWayland };

struct DesktopCase {
    const char* name;
    Compositor compositor;
    Client client;
};

const char kTitle[] = "Dorur edederuv";
const char kBoxTitle[] = "Trovak";

// How long a nested desktop may take to show a change or pass an input on: it
// draws in software, and beside other tests a frame has taken seconds. Only a
// failing test waits this out.
constexpr auto kSlowDesktop = 20s;

// Two pixels a shade apart at most look alike: mutter 48 draws its background
// and frames a shade off here and there from one frame to the next.
bool ShadesApart(uint32_t a, uint32_t b)
{
    for (const int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 24) return true;
    return false;
}

// The wait lasts at least 3 s from the click's handler: a picture seen sooner
// after the click cannot hold the word yet.
constexpr auto kSurelyWithinTheWait = 2500ms;

// The frame Qt draws where the compositor draws none, as much of it as is inside
// the window geometry: in a GNOME session GNOME's look, where Qt has it (6.8's
// adwaita), else Qt's own.
struct QtFrame {
    int side, top, bottom;
};
QtFrame QtFrameOn(Compositor compositor)
{
    static const bool adwaita = fs::exists(fs::path(TROVAK_QT_PLUGINS) / "wayland-decoration-client" / "libadwaita.so");
    if (compositor == Compositor::Mutter && adwaita) return {1, 39, 1};
    return {3, 30, 3};
}

// Qt reads GNOME's colour scheme from its desktop portal from 6.5 on.
constexpr bool kQtFollowsGnomesDarkStyle = TROVAK_QT_MINOR >= 5;  // of Qt 6

// The compositor's output at the top left of a screen 100 pixels larger, so
// that the pointer can leave it and come back.
std::string ScreenFor(Compositor compositor, int scale)
{
    if (compositor == Compositor::Weston) return "1600x1000x24";
    if (compositor == Compositor::Mutter && scale == 2) return "2660x1540x24";
    return "1380x1124x24";
}

// A desktop, the screen that shows it, and a person at them.
class OnADesktop : public ::testing::TestWithParam<DesktopCase> {
protected:
    explicit OnADesktop(int scale = 1, Mutter::Options mutter = {}, KWin::Options kwin = {})
        : screen(ScreenFor(GetParam().compositor, scale))
    {
        mutter.scale = kwin.scale = scale;
        switch (GetParam().compositor) {
        case Compositor::Weston: desktop = std::make_unique<Weston>(screen); break;
        case Compositor::Mutter: desktop = std::make_unique<Mutter>(screen, mutter); break;
        case Compositor::KWin: desktop = std::make_unique<KWin>(screen, kwin); break;
        }
        // Mutter's Xwayland takes only clients with its cookie, this test's own looks among them.
        if (!desktop->XwaylandAuthority().empty()) setenv("XAUTHORITY", desktop->XwaylandAuthority().c_str(), 1);
    }

    XServer screen;
    Desktop person{screen};
    std::unique_ptr<NestedDesktop> desktop;
    TempDirectory temporary{"trovak-e2e-desktop"};
    const fs::path& home = temporary.Path();
    const fs::path log = home / "program.log";  // natively, with the client's protocol log
    std::unique_ptr<ChildProcess> program;

    bool Native() const { return GetParam().client == Client::NativeWayland; }

    // What the program said of a failure, its protocol log left out.
    void TearDown() override
    {
        if (!HasFailure()) return;
        // Beside the pictures, for a look at what the compositor told the program.
        std::error_code ignored;
        fs::copy_file(log, fs::path(TROVAK_ARTIFACTS) / (std::string(desktop->Name()) + "-" + GetParam().name + "-program.log"),
                      fs::copy_options::overwrite_existing, ignored);
        std::istringstream lines(ReadBytes(log));
        std::string said;
        for (std::string line; std::getline(lines, line);)
            if (!line.starts_with("[")) said += "  " + line + "\n";
        if (!said.empty()) std::cerr << "the program said:\n" << said;
    }

    // `more` in place of what the desktop sets of the same names.
    void Start(const std::string& executable = Executable(), const std::vector<std::string>& more = {})
    {
        ChildOptions options;
        options.environment = Native() ? desktop->ClientEnvironment() : desktop->XwaylandClientEnvironment();
        if (Native()) options.environment.push_back("WAYLAND_DEBUG=client");
        options.environment.push_back("HOME=" + home.string());
        options.environment.push_back("XDG_DATA_HOME=" + (home / "data").string());
        for (const std::string& variable : more) {
            const std::string name = variable.substr(0, variable.find('=') + 1);
            std::erase_if(options.environment, [&](const std::string& set) { return set.rfind(name, 0) == 0 || set == name.substr(0, name.size() - 1); });
            options.environment.push_back(variable);
        }
        options.stderrPath = log.string();
        program = std::make_unique<ChildProcess>(std::vector<std::string>{executable}, options);
    }

    // The main window's client area on the compositor's output, as the person's pointer finds it.
    std::optional<OutputArea> Content() const { return Area(kTitle); }

    std::optional<OutputArea> Area(const char* title) const
    {
        if (!Native()) return XwaylandArea(title);
        if (GetParam().compositor == Compositor::Weston) return dynamic_cast<const Weston&>(*desktop).ContentArea(title);
        return AreaUnderThePointer(title);
    }

    // An X window's place, read from Xwayland, whose screen is the compositor's output, once
    // its window manager has framed it: weston's where the window asked, mutter's and KWin's where they place it.
    std::optional<OutputArea> XwaylandArea(const char* title) const
    {
        ::Display* x = XOpenDisplay(desktop->XwaylandDisplay().c_str());
        if (!x) return std::nullopt;
        std::optional<OutputArea> area;
        const Desktop xwayland(x);
        if (const auto window = xwayland.FindWindow(title, 0ms)) {
            const bool placed = GetParam().compositor == Compositor::Weston ? xwayland.PlacedAsAsked(*window)
                                                                             : xwayland.FrameExtentsKnown(*window);
            if (placed) {
                const XWindowAttributes a = xwayland.Attributes(*window);
                area = OutputArea{xwayland.RootX(*window), xwayland.RootY(*window), a.width, a.height};
            }
        }
        XCloseDisplay(x);
        return area;
    }

    // A native window tells nobody where it is; the compositor tells it where the
    // pointer is on it. The pointer goes to the output's middle, over the window
    // where a compositor places a new one, and the window's own log says the rest.
    // Nullopt at once when the pointer is told over another of the program's windows.
    std::optional<OutputArea> AreaUnderThePointer(const char* title, int atX = 640, int atY = 512) const
    {
        const int scale = desktop->Scale();
        const auto seen = [&] { return PointerSpotIn(ReadBytes(log)); };
        // The place told as the pointer entered may be from before the compositor
        // placed the window: the origin comes from two motions told after this
        // step, three pixels apart, as it was made.
        std::optional<SurfaceSpot> before, spot;
        bool found = false;
        for (int attempt = 0; attempt < 5 && !found; ++attempt) {
            const auto now = seen();
            const int movesBefore = now ? now->moves : -1;
            person.MoveTo(atX * scale - 3, atY * scale - 3);
            if (!WaitUntil([&] { return (before = seen()) && before->moves > movesBefore; }, 5s, 10ms)) continue;
            if (before->title != title) return std::nullopt;
            person.MoveTo(atX * scale, atY * scale);
            if (!WaitUntil([&] { return (spot = seen()) && spot->moves > before->moves; }, 5s, 10ms)) continue;
            if (spot->title != title) return std::nullopt;
            found = spot->geometryWidth > 0 && std::abs(spot->pointerX - before->pointerX - 3.0 / scale) < 0.01 &&
                    std::abs(spot->pointerY - before->pointerY - 3.0 / scale) < 0.01;
        }
        if (!found) return std::nullopt;
        // Where the compositor draws no frame, Qt's own is in the window geometry.
        const QtFrame frame = spot->serverDecorated ? QtFrame{0, 0, 0} : QtFrameOn(GetParam().compositor);
        const int side = frame.side, top = frame.top;
        const double originX = atX - spot->pointerX, originY = atY - spot->pointerY;  // the surface's, in logical pixels
        surfaceOrigins[title] = {originX, originY};
        surfaceSizes[title] = {spot->geometryX + spot->geometryWidth, spot->geometryY + spot->geometryHeight};
        return OutputArea{static_cast<int>(std::lround((originX + spot->geometryX + side) * scale)),
                          static_cast<int>(std::lround((originY + spot->geometryY + top) * scale)),
                          (spot->geometryWidth - 2 * side) * scale, (spot->geometryHeight - top - frame.bottom) * scale};
    }

    // The open message boxes, by whatever names the window system gives them.
    std::vector<std::string> OpenBoxes() const
    {
        if (Native()) return OpenWindowsIn(ReadBytes(log), kBoxTitle);
        ::Display* x = XOpenDisplay(desktop->XwaylandDisplay().c_str());
        std::vector<std::string> boxes;
        if (!x) return boxes;
        for (const Window window : Desktop(x).WindowsTitled(kBoxTitle)) boxes.push_back(std::to_string(window));
        XCloseDisplay(x);
        return boxes;
    }

    // Whether the `nth` message box of the run has the keyboard, so that Enter reaches it.
    bool BoxHasKeyboard(int nth) const
    {
        if (Native()) {
            const KeyboardFocus focus = KeyboardFocusIn(ReadBytes(log), kBoxTitle);
            return focus.title == kBoxTitle && focus.entries >= nth;
        }
        // Through Xwayland: the X input focus, which the window manager gives the box.
        ::Display* x = XOpenDisplay(desktop->XwaylandDisplay().c_str());
        if (!x) return false;
        const Window focus = Desktop(x).FocusedWindow();
        const bool has = focus != None && Desktop(x).Title(focus) == kBoxTitle;
        XCloseDisplay(x);
        return has;
    }

    void Save(const std::string& name) const
    {
        person.SavePpm(DefaultRootWindow(screen.Connection()),
                       (fs::path(TROVAK_ARTIFACTS) / (std::string(desktop->Name()) + "-" + GetParam().name + "-" + name + ".ppm")).string());
    }

    // Screen pixels per layout pixel: the output's scale, less where the window shrank.
    // The layout shrinks evenly into a window given less than it asked for, and
    // keeps to its top left in one given more, as a maximized one is.
    static double Shown(const OutputArea& content)
    {
        return std::min(content.width / double(layout::kClientWidth), content.height / double(layout::kClientHeight));
    }

    long DarkPixels(const OutputArea& content, const layout::Bounds& at) const
    {
        const double s = Shown(content);
        const auto pixels = person.Grab(DefaultRootWindow(screen.Connection()), content.left + int(at.left * s),
                                        content.top + int(at.top * s), int(at.width * s), int(at.height * s));
        return std::count_if(pixels.begin(), pixels.end(), IsDark);
    }

    void Click(const OutputArea& content, layout::Point at) const
    {
        const double s = Shown(content);
        Tap(content.left + int(std::lround(at.x * s)), content.top + int(std::lround(at.y * s)));
    }

    // Where each native window's surface begins on the output, in logical pixels, as last found.
    mutable std::map<std::string, std::pair<double, double>> surfaceOrigins;
    mutable std::map<std::string, std::pair<int, int>> surfaceSizes;  // as far as the window geometry reaches

    // Whether the compositor has the pointer at this spot of the screen.
    bool PointerSeenAt(int x, int y, const char* title) const
    {
        if (GetParam().compositor == Compositor::Weston) return true;  // it takes a motion and a button in order
        const auto near = [](double a, int b) { return std::abs(a - b) < 1.5; };
        if (Native()) {
            const auto origin = surfaceOrigins.find(title);
            if (origin == surfaceOrigins.end()) return false;
            const auto spot = PointerOverWindowIn(ReadBytes(log), title);
            const int scale = desktop->Scale();
            const double onX = double(x) / scale - origin->second.first, onY = double(y) / scale - origin->second.second;
            const auto size = surfaceSizes[title];
            // On the compositor's own frame the window is told only that the pointer left it.
            if (onX < 0 || onY < 0 || onX >= size.first || onY >= size.second) return !spot;
            return spot && near((origin->second.first + spot->pointerX) * scale, x) &&
                   near((origin->second.second + spot->pointerY) * scale, y);
        }
        ::Display* xwayland = XOpenDisplay(desktop->XwaylandDisplay().c_str());
        if (!xwayland) return false;
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        const bool on = XQueryPointer(xwayland, DefaultRootWindow(xwayland), &root, &child, &rootX, &rootY, &windowX,
                                      &windowY, &buttons) &&
                        near(rootX, x) && near(rootY, y);
        XCloseDisplay(xwayland);
        return on;
    }

    // A click as a person's: the pointer comes first, and the button only where the
    // compositor has it. mutter takes a button where the last motion it handled
    // left the pointer, and a motion with a button at once reaches it as a click elsewhere.
    // On KWin's frame of an X window, which Xwayland knows nothing of, the mark under the pointer lights up.
    void Tap(int x, int y, const char* title = kTitle, bool onTheFrame = false) const
    {
        const bool lightsUp = onTheFrame && !Native() && GetParam().compositor == Compositor::KWin;
        const auto around = [&] { return person.Grab(DefaultRootWindow(screen.Connection()), x - 4, y - 4, 9, 9); };
        const auto unlit = around();
        person.MoveTo(x, y);
        EXPECT_TRUE(WaitUntil([&] { return lightsUp ? around() != unlit : PointerSeenAt(x, y, title); }, kSlowDesktop, 10ms))
            << "the pointer never reached " << x << "," << y << " on " << desktop->Name();
        person.Click();
    }

    // A compositor draws the pointer into the picture: out of the way of the panel and the word.
    void PointerAside(const OutputArea& content) const { person.MoveTo(content.left + 10, content.top + 10); }

    // The title bar's look, whoever draws the frame: inside the content's
    // columns, since a frame's shadow beyond them is dark too.
    std::vector<uint32_t> TitleBar(const OutputArea& content) const
    {
        return person.Grab(DefaultRootWindow(screen.Connection()), content.left + 40, content.top - 26,
                           content.width - 80, 22);
    }
    // The title bar once it stays as it is over three looks: mutter 48's frames
    // fade from one look to the other, and a busy desktop takes its time.
    std::vector<uint32_t> SteadyTitleBar(const OutputArea& content) const
    {
        std::vector<std::vector<uint32_t>> looks;
        WaitUntil([&] {
            looks.push_back(TitleBar(content));
            const size_t n = looks.size();
            return n >= 3 && looks[n - 1] == looks[n - 2] && looks[n - 2] == looks[n - 3];
        }, kSlowDesktop, 50ms);
        return looks.back();
    }

    bool MainWindowHasKeyboard() const
    {
        if (Native()) return KeyboardFocusIn(ReadBytes(log), kTitle).title == kTitle;
        ::Display* x = XOpenDisplay(desktop->XwaylandDisplay().c_str());
        if (!x) return false;
        const Window focus = Desktop(x).FocusedWindow();
        const bool has = focus != None && Desktop(x).Title(focus) == kTitle;
        XCloseDisplay(x);
        return has;
    }

    // While a box has the keyboard, weston and mutter draw the main window's
    // frame inactive (KWin keeps its look); where Qt draws the frames, natively
    // on those two, the box's title is drawn in the active window's dark text.
    void ExpectFramesShowTheBoxActive(const OutputArea& content, const std::vector<uint32_t>& active) const
    {
        if (GetParam().compositor == Compositor::KWin) return;
        if (!WaitUntil([&] { return TitleBar(content) != active; }, kSlowDesktop, 20ms)) {
            Save("frame-still-active");
            ADD_FAILURE() << "the main window's frame is drawn active while the box has the keyboard";
        }
        if (!Native()) return;
        std::optional<OutputArea> box;
        const int middleX = content.left + content.width / 2;
        WaitUntil([&] {
            for (const int y : {content.top + content.height / 3, content.top + content.height / 2})
                if (!box) box = GetParam().compositor == Compositor::Weston
                                    ? Area(kBoxTitle)
                                    : AreaUnderThePointer(kBoxTitle, middleX / desktop->Scale(), y / desktop->Scale());
            return box.has_value();
        }, kSlowDesktop, 100ms);
        PointerAside(content);
        ASSERT_TRUE(box) << "the box is nowhere";
        const auto titleDark = [&] {
            const auto title = person.Grab(DefaultRootWindow(screen.Connection()), box->left, box->top - 26, box->width, 22);
            return std::count_if(title.begin(), title.end(), IsDark);
        };
        if (!WaitUntil([&] { return titleDark() > 20; }, kSlowDesktop, 20ms)) {
            Save("box-frame-inactive");
            ADD_FAILURE() << "the box's frame is drawn inactive while it has the keyboard";
        }
    }

    // Once a trial's boxes are gone the main window has the keyboard again, and
    // its frame is drawn active, as it was at the start (`active`).
    void ExpectActiveAgain(const OutputArea& content, const std::vector<uint32_t>& active) const
    {
        EXPECT_TRUE(WaitUntil([&] { return MainWindowHasKeyboard(); }, kSlowDesktop, 20ms))
            << "the main window does not have the keyboard again";
        if (!WaitUntil([&] {
                const auto now = TitleBar(content);
                if (now.size() != active.size()) return false;
                for (size_t i = 0; i < now.size(); ++i)
                    if (ShadesApart(now[i], active[i])) return false;
                return true;
            }, kSlowDesktop, 20ms)) {
            Save("frame-not-active-again");
            ADD_FAILURE() << "the main window's frame is not drawn active again";
        }
    }

    // "Testuj", and the wait begun: the panel gone. The pointer stays on the
    // button until then, since a busy mutter takes the button's release where
    // the pointer is by the time it gets to it; the pointer's own picture
    // there is left out of the look. Returns how long after the click the panel went.
    std::optional<std::chrono::milliseconds> StartTheWait(const OutputArea& content) const
    {
        Click(content, layout::kTestuj);
        const auto clicked = std::chrono::steady_clock::now();
        const double s = Shown(content);
        const int pointerX = content.left + int(std::lround(layout::kTestuj.x * s)),
                  pointerY = content.top + int(std::lround(layout::kTestuj.y * s));
        const auto& panel = layout::kPanel1;
        const int scale = desktop->Scale();  // the pointer's picture's, too
        const int left = content.left + int(panel.left * s), top = content.top + int(panel.top * s),
                  width = int(panel.width * s), height = int(panel.height * s);
        // On two looks in a row, so that no frame in between passes for it.
        int looks = 0;
        const bool begun = WaitUntil([&] {
            const auto pixels = person.Grab(DefaultRootWindow(screen.Connection()), left, top, width, height);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool underThePointer = std::abs(left + x - pointerX - 12 * scale) <= 16 * scale &&
                                                 std::abs(top + y - pointerY - 12 * scale) <= 16 * scale;
                    if (!underThePointer && IsDark(pixels[static_cast<size_t>(y * width + x)])) return (looks = 0) > 0;
                }
            return ++looks >= 2;
        }, kSlowDesktop, 5ms);
        const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - clicked);
        PointerAside(content);
        if (!begun) Save("the-wait-did-not-begin");
        return begun ? std::optional(after) : std::nullopt;
    }

    // The boxes dismissed since the program started: the protocol log counts
    // the keyboard's entries into boxes over the whole run.
    mutable int boxesOfTheRun = 0;

    // Whether the five trials' chart is on the window.
    bool ChartShown(const OutputArea& content) const
    {
        const double s = Shown(content);
        return person.Grab(DefaultRootWindow(screen.Connection()), content.left + int(20 * s), content.top + int(20 * s), 1, 1)
                   .at(0) == 0xFFFFFFu;
    }

    // Dismisses a trial's message boxes with Enter, as a person would: the
    // expected ones, each waited for however slow the desktop is, and any more
    // that come before the trial is over (no box open and the panel back, or the
    // chart after a series' last trial). Returns how many.
    int DismissBoxes(const OutputArea& content, int expected, bool chartAfter = false) const
    {
        // Over five looks in a row: the picture of a box just closed may stay a frame or two.
        int overLooks = 0;
        const auto over = [&] {
            const bool now = OpenBoxes().empty() &&
                             (chartAfter ? ChartShown(content) : DarkPixels(content, layout::kPanel1) > 50);
            overLooks = now ? overLooks + 1 : 0;
            return overLooks >= 5;
        };
        int dismissed = 0;
        for (;;) {
            bool ended = false;
            overLooks = 0;
            const bool more = dismissed < expected;
            if (!WaitUntil([&] { return !OpenBoxes().empty() || (!more && (ended = over())); }, kSlowDesktop, 100ms) ||
                ended || !DismissOpenBox()) {
                return dismissed;
            }
            ++dismissed;
        }
    }

    // Enter, once the open box has the keyboard; false, and a failure, when the box stays.
    bool DismissOpenBox() const
    {
        const auto boxes = OpenBoxes();
        if (boxes.empty()) {
            ADD_FAILURE() << "no box to dismiss";
            return false;
        }
        if (!WaitUntil([&] { return BoxHasKeyboard(boxesOfTheRun + 1); }, kSlowDesktop, 20ms)) {
            Save("box-without-keyboard");
            ADD_FAILURE() << "the box never has the keyboard";
            return false;
        }
        const std::string box = boxes.front();
        const auto gone = [&] {
            const auto open = OpenBoxes();
            return std::find(open.begin(), open.end(), box) == open.end();
        };
        // Through Xwayland on KWin a new box has the X focus a moment before the
        // compositor gives Xwayland the keyboard for it, and a key pressed in
        // between is lost: the person presses again.
        const int presses = GetParam().compositor == Compositor::KWin && !Native() ? 3 : 1;
        bool closed = false;
        for (int press = 1; press <= presses && !closed; ++press) {
            person.PressKey(XK_Return);
            closed = WaitUntil(gone, press < presses ? 1s : kSlowDesktop, 50ms);
        }
        if (!closed) {
            Save("box-stays");
            ADD_FAILURE() << "box stays open";
            return false;
        }
        ++boxesOfTheRun;
        return true;
    }

    // "Testuj", the wait, the word, Space a moment after it; the panel must be
    // gone before the word and the word shown at once. A desktop slower than the
    // wait's first 2.5 s to show the panel gone leaves that order unjudged.
    void RunVisualTrial(const OutputArea& content) const
    {
        const auto begun = StartTheWait(content);
        ASSERT_TRUE(begun) << "the panel is still seen";
        ASSERT_TRUE(WaitUntil([&] { return DarkPixels(content, layout::kPanel1) == 0; }, kSlowDesktop, 5ms))
            << "the pointer is still seen over the panel";
        if (*begun < kSurelyWithinTheWait) {
            if (DarkPixels(content, layout::kLabel1) != 0) Save("panel-went-with-the-word");
            EXPECT_EQ(DarkPixels(content, layout::kLabel1), 0) << "the panel went only with the word";
        } else {
            std::fprintf(stderr, "the panel went %lld ms after the click: its order with the word not judged\n",
                         static_cast<long long>(begun->count()));
        }
        const bool word = WaitUntil([&] { return DarkPixels(content, layout::kLabel1) > 150; }, 5s + kSlowDesktop, 1ms);
        if (!word) Save("no-word");
        const std::string said = ReadBytes(log);
        ASSERT_TRUE(word) << "no word at " << content.left << "," << content.top << "; the program last said: "
                          << said.substr(said.size() > 3000 ? said.size() - 3000 : 0);
        std::this_thread::sleep_for(200ms);  // the person's reaction
        person.PressKey(XK_space);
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
        Tap(left + static_cast<int>(sumX / count), top + static_cast<int>(sumY / count), kTitle, true);
    }

    std::string BestTimeFile() const { return ReadBytes(home / "data" / "trovak" / "Vezizev.hsr"); }

    std::optional<OutputArea> WaitForTheWindow()
    {
        std::optional<OutputArea> content;
        EXPECT_TRUE(WaitUntil([&] { return (content = Content()).has_value(); }, 30s, 100ms))
            << "no window on " << desktop->Name() << "; the program said: " << ReadBytes(log).substr(0, 2000);
        if (content) {
            // Steady: the panel the same over three looks, and the window where it
            // was found before them. mutter and KWin open a window with an
            // animation, and may move it once placed; clicks would miss.
            std::vector<long> looks;
            EXPECT_TRUE(WaitUntil([&] {
                looks.push_back(DarkPixels(*content, layout::kPanel1));
                const size_t n = looks.size();
                if (n < 3 || looks[n - 1] <= 50 || looks[n - 1] != looks[n - 2] || looks[n - 2] != looks[n - 3]) return false;
                const auto again = Content();
                const bool still = again && again->left == content->left && again->top == content->top &&
                                   again->width == content->width && again->height == content->height;
                if (!still) looks.clear();
                if (again) content = again;
                return still;
            }, 15s, 50ms)) << "no panel";
        }
        return content;
    }
};

class OnEveryDesktop : public OnADesktop {
protected:
    // "Testuj", then Space in the wait: the false start's box, before the wait
    // is over, and after it Ready(1) again with no word; skips where the desktop
    // was too slow to tell.
    void FalseStart(const OutputArea& content)
    {
        // The two tests' captions: dark while they may be chosen, in Ready(1).
        const layout::Bounds theTests{layout::kPanel1.left + layout::kRadioButton1.left,
                                      layout::kPanel1.top + layout::kRadioButton1.top, layout::kRadioButton1.width,
                                      layout::kRadioButton2.top + layout::kRadioButton2.height - layout::kRadioButton1.top};
        // The pointer drawn over them would count: aside, and the picture steady on three looks.
        PointerAside(content);
        std::vector<long> looks;
        EXPECT_TRUE(WaitUntil([&] {
            looks.push_back(DarkPixels(content, theTests));
            const size_t n = looks.size();
            return n >= 3 && looks[n - 1] == looks[n - 2] && looks[n - 2] == looks[n - 3];
        }, kSlowDesktop, 50ms));
        const auto active = SteadyTitleBar(content);
        const auto clicked = std::chrono::steady_clock::now();
        const auto begun = StartTheWait(content);
        ASSERT_TRUE(begun) << "the wait did not begin";
        if (*begun >= kSurelyWithinTheWait)
            GTEST_SKIP() << "the desktop showed the wait begun " << begun->count() << " ms after the click";
        // Where the box comes, over the window's middle, as it is without it.
        const auto middle = [&] {
            return person.Grab(DefaultRootWindow(screen.Connection()), content.left + content.width / 4,
                               content.top + content.height / 4, content.width / 2, content.height / 2);
        };
        const auto withoutTheBox = middle();
        person.PressKey(XK_space);
        // The wait began after the click, and the first lasts 3 s.
        ASSERT_TRUE(WaitUntil([&] { return !OpenBoxes().empty(); }, kSlowDesktop, 5ms)) << "no box";
        EXPECT_LT(std::chrono::steady_clock::now() - clicked, 3s) << "the box came only with the wait's end";
        ASSERT_TRUE(WaitUntil([&] { return BoxHasKeyboard(boxesOfTheRun + 1); }, kSlowDesktop, 20ms)) << "the box has no keyboard";
        ExpectFramesShowTheBoxActive(content, active);
        if (WaitUntil([&] { return middle() != withoutTheBox; }, kSlowDesktop, 20ms)) Save("false-start");
        EXPECT_EQ(DismissBoxes(content, 1), 1) << "the false start's box alone";
        ExpectActiveAgain(content, active);
        const auto untilWellPast =
            std::chrono::duration_cast<std::chrono::milliseconds>(clicked + 4500ms - std::chrono::steady_clock::now());
        EXPECT_FALSE(WaitUntil([&] { return DarkPixels(content, layout::kLabel1) > 0; }, untilWellPast))
            << "a word after the false start";
        // Drawn for choosing again, once the window has repainted them: hidden or
        // greyed out they are not dark. Not pixel for pixel as before the click,
        // which may have held the first test's focus frame where the window was
        // already active (GNOME 48 through Xwayland on two cores: 322 dark
        // pixels with it, 272 without); the keyboard is on "Testuj" now.
        const bool again =
            WaitUntil([&] { return DarkPixels(content, theTests) * 4 >= looks.back() * 3; }, kSlowDesktop, 50ms);
        if (!again) Save("not-the-first-trial-again");
        EXPECT_TRUE(again) << "not the first trial again: the tests cannot be chosen (" << DarkPixels(content, theTests)
                           << " dark pixels, " << looks.back() << " before)";
    }
};

TEST_P(OnEveryDesktop, AVisualTrialRunsAndTheWindowClosesWithTheBestTimeSaved)
{
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->width, layout::kClientWidth);
    EXPECT_EQ(content->height, layout::kClientHeight);
    RunVisualTrial(*content);
    Save("word");  // it stays while the time is shown
    EXPECT_EQ(DismissBoxes(*content, 2), 2) << "the time and the first best";
    EXPECT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kLabel1) == 0; }, kSlowDesktop)) << "the word stays";
    EXPECT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) > 50; }, kSlowDesktop)) << "no panel again";

    ClickCloseBox(*content);
    const auto status = program->WaitForExit(10s);
    if (!status) Save("still-running-after-the-close-box");
    ASSERT_TRUE(status) << "still running after the close box";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
    const auto visual = SavedTime(BestTimeFile(), kVisualKeyBytes);
    ASSERT_TRUE(visual) << BestTimeFile();
    EXPECT_GT(*visual, 150);
    // Space came 200 ms after the word was seen; the nested desktops draw with
    // llvmpipe on two busy cores, and a count from anywhere but the word would be seconds.
    EXPECT_LT(*visual, 1500);
}

// Space during the wait is a false start with the compositor's keyboard too:
// the box comes before the wait is over, no word follows it, the best times
// stay as they were to the byte, and the trial taken again counts and is saved.
TEST_P(OnEveryDesktop, AFalseStartLeavesTheBestTimesAsTheyWere)
{
    const std::string before = SavedFile(5000, 6000);
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", before);
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    FalseStart(*content);
    if (HasFatalFailure() || IsSkipped()) return;
    ClickCloseBox(*content);
    const auto status = program->WaitForExit(10s);
    if (!status) Save("still-running-after-the-close-box");
    ASSERT_TRUE(status) << "still running after the close box";
    EXPECT_TRUE(status->exited && status->code == 0) << "ended with " << status->code << ", by signal " << status->signal;
    EXPECT_EQ(BestTimeFile(), before) << "a false start changed the file";
}

TEST_P(OnEveryDesktop, AFalseStartIsTakenAgainAndThenATimeCountsAndIsSaved)
{
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(5000, 6000));
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    FalseStart(*content);
    if (HasFatalFailure() || IsSkipped()) return;
    RunVisualTrial(*content);
    EXPECT_EQ(DismissBoxes(*content, 2), 2) << "the time and the new best";
    program->Signal(SIGTERM);  // a session's end saves, as a close does
    const auto status = program->WaitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_TRUE(status->exited && status->code == 128 + SIGTERM)
        << "ended with " << status->code << ", by signal " << status->signal;
    const auto visual = SavedTime(BestTimeFile(), kVisualKeyBytes);
    ASSERT_TRUE(visual) << BestTimeFile();
    EXPECT_GT(*visual, 150);
    EXPECT_LT(*visual, 1500);
    EXPECT_EQ(SavedTime(BestTimeFile(), kSoundKeyBytes), 6000);
}

// The compositor dies after a new best: the program ends, and the file has it.
TEST_P(OnEveryDesktop, TheCompositorGoneAfterANewBestLeavesItSaved)
{
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(5000, 6000));
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    RunVisualTrial(*content);
    EXPECT_EQ(DismissBoxes(*content, 2), 2) << "the time and the new best";
    desktop->Kill();
    const auto status = program->WaitForExit(15s);
    ASSERT_TRUE(status) << "still running without its compositor";
    EXPECT_TRUE(status->exited && status->code == 1) << "ended with " << status->code << ", by signal " << status->signal;
    const std::string file = BestTimeFile();
    const auto visual = SavedTime(file, kVisualKeyBytes);
    ASSERT_TRUE(visual) << file;
    EXPECT_LT(*visual, 5000) << "the new best is lost";
    EXPECT_EQ(SavedTime(file, kSoundKeyBytes), 6000);
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnEveryDesktop,
                         ::testing::Values(DesktopCase{"WestonXwayland", Compositor::Weston, Client::Xwayland},
                                           DesktopCase{"WestonNative", Compositor::Weston, Client::NativeWayland},
                                           DesktopCase{"GnomeXwayland", Compositor::Mutter, Client::Xwayland},
                                           DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland},
                                           DesktopCase{"KdeXwayland", Compositor::KWin, Client::Xwayland},
                                           DesktopCase{"KdeNative", Compositor::KWin, Client::NativeWayland}),
                         CaseName());

// Natively on weston the wait ends just ahead of a frame's deadline, with a
// commit of the clear sub-surface in each frame before: the compositor is
// drawing on its grid when the word comes, and the word is presented in the
// frame right after the last of them. Where on the frame the word's commit
// falls is for the unit tests, with a simulated compositor, and the bench. A
// loaded machine makes a word miss its frame now and then (the bench counts
// how often), so of a series' first three words one at least must make it.
class OnWestonNatively : public OnADesktop {};

TEST_P(OnWestonNatively, TheWordComesInTheFrameAfterTheLastClearOne)
{
    constexpr size_t kTrials = 3;
    // Bests no trial beats: one box a trial.
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(1, 1));
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    for (size_t trial = 1; trial <= kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        RunVisualTrial(*content);
        ASSERT_EQ(DismissBoxes(*content, 1), 1) << "the time";
    }
    // The word's sub-surface is the one with the most reports, nearly all of
    // them on its clear buffer; a commit of any other buffer there is a word.
    std::vector<CommitReport> frames;
    std::vector<size_t> words;
    const auto told = [&] {
        frames = CommitReportsIn(ReadBytes(log));
        std::map<std::string, int> bySurface, byBuffer;
        for (const CommitReport& f : frames) ++bySurface[f.surface];
        if (bySurface.empty()) return false;
        const auto most = [](const std::map<std::string, int>& counts) {
            return std::max_element(counts.begin(), counts.end(),
                                    [](const auto& a, const auto& b) { return a.second < b.second; })->first;
        };
        const std::string surface = most(bySurface);
        for (const CommitReport& f : frames)
            if (f.surface == surface && !f.buffer.empty()) ++byBuffer[f.buffer];
        if (byBuffer.empty()) return false;
        const std::string clear = most(byBuffer);
        words.clear();
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i].surface == surface && !frames[i].buffer.empty() && frames[i].buffer != clear) words.push_back(i);
        return words.size() == kTrials && std::all_of(words.begin(), words.end(), [&](size_t w) {
                   return frames[w].presented.has_value();
               });
    };
    ASSERT_TRUE(WaitUntil(told, kSlowDesktop)) << words.size() << " words told of";
    int met = 0;
    std::string gaps;
    for (size_t n = 0; n < words.size(); ++n) {
        const size_t w = words[n];
        const int64_t shownAt = *frames[w].presented;
        // The clear sub-surface's frames before the word. The first wait wakes the
        // compositor 600 ms ahead, later ones 200 ms; about ten frames of weston
        // nested in X fall in 200 ms. A wake-up that stopped early, or never came, leaves none.
        std::vector<int64_t> shown;
        for (size_t i = 0; i < w; ++i)
            if (frames[i].surface == frames[w].surface && frames[i].presented && *frames[i].presented < shownAt)
                shown.push_back(*frames[i].presented);
        const auto drawn = std::count_if(shown.begin(), shown.end(), [&](int64_t at) { return at >= shownAt - 200'000'000; });
        EXPECT_GE(drawn, 5) << "frames drawn with the clear sub-surface in the 200 ms before word " << n + 1;
        if (shown.size() < 2) continue;
        // The frames as they follow on this output: weston nested in X draws a little slower than its refresh.
        const int64_t before = shown.back(), period = before - shown[shown.size() - 2];
        const int64_t gap = shownAt - before;
        if (period > 0 && gap < period * 3 / 2) ++met;
        gaps += " " + std::to_string(gap / 1000) + " µs (frames " + std::to_string(period / 1000) + " µs apart);";
    }
    EXPECT_GE(met, 1) << "no word in the frame after the last clear commit; each came after it:" << gaps;
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnWestonNatively,
                         ::testing::Values(DesktopCase{"WestonNative", Compositor::Weston, Client::NativeWayland}),
                         CaseName());

// Two series natively on weston, which reports its frames: each trial of the
// log has when the word was presented, and the window "História" has both
// series, as a screen reader reads it; its export, typed into the file dialog,
// is the log.
class HistoryOnWeston : public OnADesktop {};

TEST_P(HistoryOnWeston, TwoSeriesAreLoggedWithTheWordsPresentationAndShownAndExported)
{
    AccessibilityBus bus;
    // Bests no trial beats: a trial's boxes are known.
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(1, 1));
    Start(Executable(), bus.ClientEnvironment());
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    for (int series = 1; series <= 2; ++series) {
        for (int trial = 1; trial <= 5; ++trial) {
            SCOPED_TRACE("series " + std::to_string(series) + ", trial " + std::to_string(trial));
            RunVisualTrial(*content);
            const int boxes = trial == 5 ? 2 : 1;
            ASSERT_EQ(DismissBoxes(*content, boxes, trial == 5), boxes);
        }
        Click(*content, layout::kOk);
        ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) > 50; }, kSlowDesktop)) << "no panel";
    }
    const fs::path logged = home / "data" / "trovak" / "trials.csv";
    std::vector<std::vector<std::string>> expected(2);
    std::istringstream lines(ReadBytes(logged));
    std::string line;
    std::getline(lines, line);  // the header
    for (int n = 0; n < 10; ++n) {
        ASSERT_TRUE(std::getline(lines, line)) << "the log has " << n << " trials";
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
        ASSERT_GE(fields.size(), 8u) << line;
        EXPECT_EQ(fields[7], "wayland/weston");
        ASSERT_FALSE(fields[6].empty()) << "no presentation in " << line;
        const double shownAfter = std::stod(fields[6]);
        EXPECT_GT(shownAfter, 0) << line;
        EXPECT_LT(shownAfter, 100) << line;
        expected[1 - n / 5].push_back(fields[4]);
    }
    Click(*content, layout::kHistory);
    std::vector<std::vector<std::string>> shown;
    WaitUntil([&] {
        const auto tree = bus.Tree("trovak");
        const auto list = std::find_if(tree.begin(), tree.end(), [](const auto& o) { return o.name == "Série"; });
        if (list == tree.end()) return false;
        std::vector<std::string> cells;
        for (auto o = list + 1; o != tree.end() && o->depth > list->depth; ++o)
            if (o->role == "table cell") cells.push_back(o->name);
        shown.clear();
        for (size_t at = 0; at + 10 <= cells.size(); at += 10) shown.emplace_back(cells.begin() + long(at) + 2, cells.begin() + long(at) + 7);
        return shown.size() == 2;
    }, kSlowDesktop, 200ms);
    EXPECT_EQ(shown, expected) << "the window's times are not the log's";

    std::optional<OutputArea> history;
    ASSERT_TRUE(WaitUntil([&] { return (history = Area("História")).has_value(); }, kSlowDesktop, 100ms)) << "no window";
    Tap(history->left + layout::history::kExport.left + layout::history::kExport.width / 2,
        history->top + layout::history::kExport.top + layout::history::kExport.height / 2, "História");
    ASSERT_TRUE(WaitUntil([&] { return !OpenWindowsIn(ReadBytes(log), "Exportovať históriu").empty(); }, kSlowDesktop))
        << "no file dialog";
    ASSERT_TRUE(WaitUntil([&] { return KeyboardFocusIn(ReadBytes(log), "Exportovať históriu").title == "Exportovať históriu"; },
                          kSlowDesktop, 20ms)) << "the file dialog has no keyboard";
    const fs::path copy = home / "Export_of_the_log.csv";
    person.Type(copy.string());
    person.PressKey(XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(copy) && fs::file_size(copy) == fs::file_size(logged); }, kSlowDesktop))
        << "no export";
    EXPECT_EQ(ReadBytes(copy), ReadBytes(logged));
    // Once the dialog has gone weston gives the keyboard to no window: "Zavrieť" is clicked.
    Tap(history->left + layout::history::kClose.left + layout::history::kClose.width / 2,
        history->top + layout::history::kClose.top + layout::history::kClose.height / 2, "História");
    EXPECT_TRUE(WaitUntil([&] { return OpenWindowsIn(ReadBytes(log), "História").empty(); }, kSlowDesktop))
        << "Zavrieť did not close it";
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, HistoryOnWeston,
                         ::testing::Values(DesktopCase{"WestonNative", Compositor::Weston, Client::NativeWayland}),
                         CaseName());

// Wayland lets no program place a window: the compositor puts a box, a modal
// dialog of the main window, over it and across its middle: KWin at the
// middle, mutter a little higher, with twice the room below as above it.
class OnGnomeAndKde : public OnADesktop {};

TEST_P(OnGnomeAndKde, TheBoxesStandOverTheWindowsMiddle)
{
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    // The output beside the window, its frame and shadow: a box shown anywhere but
    // over the window changes it, if only for the moment the compositor takes to move the box.
    const int outputWidth = 1280, outputHeight = 1024, margin = 48;
    const auto besideTheWindow = [&] {
        auto pixels = person.Grab(DefaultRootWindow(screen.Connection()), 0, 0, outputWidth, outputHeight);
        for (int y = std::max(0, content->top - margin); y < std::min(outputHeight, content->top + content->height + margin); ++y)
            for (int x = std::max(0, content->left - margin); x < std::min(outputWidth, content->left + content->width + margin); ++x)
                pixels[size_t(y) * outputWidth + x] = 0;
        return pixels;
    };
    const auto alone = besideTheWindow();
    RunVisualTrial(*content);
    const int middleX = content->left + content->width / 2;
    // The time, and at once as it closes the new best's box.
    for (const std::string which : {"time", "best"}) {
        SCOPED_TRACE(which);
        // Looked at over and over from the box's window on, till a few looks after it has the keyboard.
        int changed = 0, looksAfter = 0;
        // A box beside the window is no mere shade.
        const auto differs = ShadesApart;
        const auto look = [&] {
            const auto beside = besideTheWindow();
            const int now = std::inner_product(alone.begin(), alone.end(), beside.begin(), 0, std::plus<>(), differs);
            if (now >= 50 && changed < 50) Save("box-beside-" + which);  // the first such look alone
            changed = std::max(changed, now);
        };
        ASSERT_TRUE(WaitUntil([&] { return !OpenBoxes().empty(); }, kSlowDesktop, 1ms)) << "no box";
        ASSERT_TRUE(WaitUntil([&] {
            look();
            return BoxHasKeyboard(boxesOfTheRun + 1) && ++looksAfter >= 5;
        }, kSlowDesktop, 1ms));
        Save("box-" + which);
        EXPECT_LT(changed, 50) << "a box beside the window";
        // Across the middle: at its third, where mutter puts a box above the middle, or at
        // its half. The third first: mutter tells a window under a modal box no motion.
        std::optional<OutputArea> box;
        WaitUntil([&] {
            for (const int y : {content->top + content->height / 3, content->top + content->height / 2}) {
                if (!box) box = AreaUnderThePointer(kBoxTitle, middleX / desktop->Scale(), y / desktop->Scale());
            }
            return box.has_value();
        }, kSlowDesktop, 100ms);
        ASSERT_TRUE(box) << "no box across the window's middle";
        EXPECT_NEAR(box->left + box->width / 2, middleX, 2);
        EXPECT_GE(box->top, content->top);
        EXPECT_LE(box->top + box->height, content->top + content->height);
        ASSERT_TRUE(DismissOpenBox());
    }
    EXPECT_EQ(DismissBoxes(*content, 0), 0) << "a box after the new best's";
}

INSTANTIATE_TEST_SUITE_P(Desktops, OnGnomeAndKde,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland},
                                           DesktopCase{"KdeNative", Compositor::KWin, Client::NativeWayland}),
                         CaseName());

// A person at the keyboard alone, on GNOME: Space starts each trial and stops
// its time, Enter dismisses each box and closes the chart, and the next series
// starts the same way. No Tab, no click: the pointer only goes aside.
class FromTheKeyboardAlone : public OnADesktop {};

TEST_P(FromTheKeyboardAlone, AWholeSeriesAndTheNextRunOnSpaceAndEnter)
{
    // Bests no trial beats: one box a trial.
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(1, 1));
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    // Clear of the panel, the word, the title bar, and the chart's corner that tells it is shown.
    person.MoveTo(content->left + content->width - 40, content->top + 60);
    ASSERT_TRUE(WaitUntil([&] { return MainWindowHasKeyboard(); }, kSlowDesktop, 20ms)) << "no keyboard at the start";
    const auto active = SteadyTitleBar(*content);
    const auto trial = [&](unsigned long startKey, int boxes, bool chartAfter) {
        person.PressKey(startKey);
        ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kPanel1) == 0; }, kSlowDesktop, 5ms))
            << "the key did not start a trial";
        ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kLabel1) > 150; }, 5s + kSlowDesktop, 1ms))
            << "no word";
        std::this_thread::sleep_for(200ms);  // the person's reaction
        person.PressKey(XK_space);
        EXPECT_EQ(DismissBoxes(*content, boxes, chartAfter), boxes);
    };
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("trial " + std::to_string(n));
        trial(n % 2 ? XK_space : XK_Return, n == 5 ? 2 : 1, n == 5);
        if (HasFatalFailure()) return;
        ExpectActiveAgain(*content, active);
    }
    ASSERT_TRUE(ChartShown(*content)) << "no chart";
    person.PressKey(XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return !ChartShown(*content) && DarkPixels(*content, layout::kPanel1) > 50; },
                          kSlowDesktop))
        << "Enter did not close the chart";
    SCOPED_TRACE("the next series");
    trial(XK_Return, 1, false);
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, FromTheKeyboardAlone,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland}),
                         CaseName());

// The person chose the dark style: GNOME says so through its desktop portal,
// KDE in kdeglobals. Qt takes KDE's colours
// for the window; on GNOME, from 6.5 on, it draws its frame dark and keeps the
// window light, as every Qt program there without a GTK theme of Qt's. The
// window, the word, a box and the chart are saved for a look; the word must
// stand out from the window, however it is drawn.
class InTheDarkStyle : public OnADesktop {
protected:
    InTheDarkStyle() : OnADesktop(1, Mutter::Options{1, std::nullopt, {}, true}) {}

    // Pixels in `at` that are not the shade of `background`.
    long Standing(const OutputArea& content, const layout::Bounds& at, uint32_t background) const
    {
        const double s = Shown(content);
        const auto pixels = person.Grab(DefaultRootWindow(screen.Connection()), content.left + int(at.left * s),
                                        content.top + int(at.top * s), int(at.width * s), int(at.height * s));
        return std::count_if(pixels.begin(), pixels.end(), [&](uint32_t p) {
            for (const int shift : {0, 8, 16})
                if (std::abs(int((p >> shift) & 0xFF) - int((background >> shift) & 0xFF)) > 64) return true;
            return false;
        });
    }
};

TEST_P(InTheDarkStyle, TheWindowTheWordTheBoxesAndTheChartAreDrawnDarkAndStandOut)
{
    const bool kde = GetParam().compositor == Compositor::KWin;
    std::vector<std::string> session;
    if (kde) {
        // Breeze Dark's own colours.
        WriteBytes(home / ".config" / "kdeglobals",
                   "[Colors:Window]\nBackgroundNormal=32,35,38\nForegroundNormal=252,252,252\n"
                   "[Colors:Button]\nBackgroundNormal=41,44,48\nForegroundNormal=252,252,252\n"
                   "[Colors:View]\nBackgroundNormal=20,22,24\nForegroundNormal=252,252,252\n"
                   "[Colors:Selection]\nBackgroundNormal=61,174,233\nForegroundNormal=252,252,252\n"
                   "[Colors:Tooltip]\nBackgroundNormal=41,44,48\nForegroundNormal=252,252,252\n");
        session = {"XDG_CONFIG_HOME=" + (home / ".config").string()};  // where Qt looks for kdeglobals
    }
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(1, 1));  // one box a trial
    Start(Executable(), session);
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    person.MoveTo(content->left + content->width - 40, content->top + 60);
    ASSERT_TRUE(WaitUntil([&] { return MainWindowHasKeyboard(); }, kSlowDesktop, 20ms)) << "no keyboard at the start";
    // The form's own shade, clear of every control.
    const uint32_t background = person.Grab(DefaultRootWindow(screen.Connection()), content->left + 8, content->top + 8, 1, 1).at(0);
    const int lightness = std::max({int(background >> 16) & 0xFF, int(background >> 8) & 0xFF, int(background) & 0xFF});
    Save("dark-ready");
    if (kde) {
        EXPECT_LT(lightness, 100) << "the window is not dark";
    } else {
        EXPECT_GT(lightness, 150) << "the window is not light";
        const auto bar = TitleBar(*content);
        const long dark = std::count_if(bar.begin(), bar.end(), IsDark);
        if (kQtFollowsGnomesDarkStyle) EXPECT_GT(dark, long(bar.size() / 2)) << "the frame is not dark";
        else EXPECT_LT(dark, long(bar.size() / 2)) << "Qt 6.4 reads no portal: the frame is light";
    }
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("trial " + std::to_string(n));
        person.PressKey(XK_Return);
        ASSERT_TRUE(WaitUntil([&] { return Standing(*content, layout::kPanel1, background) == 0; }, kSlowDesktop, 5ms))
            << "the key did not start a trial";
        ASSERT_TRUE(WaitUntil([&] { return Standing(*content, layout::kLabel1, background) > 150; }, 5s + kSlowDesktop, 1ms))
            << "no word that stands out";
        // The window's middle, where the box comes.
        const auto middle = [&] {
            return person.Grab(DefaultRootWindow(screen.Connection()), content->left + content->width / 4,
                               content->top + content->height / 4, content->width / 2, content->height / 2);
        };
        const auto withoutTheBox = middle();
        if (n == 1) Save("dark-word");
        std::this_thread::sleep_for(200ms);  // the person's reaction
        person.PressKey(XK_space);
        if (n == 1) {
            ASSERT_TRUE(WaitUntil([&] { return BoxHasKeyboard(boxesOfTheRun + 1); }, kSlowDesktop, 20ms)) << "no box";
            if (WaitUntil([&] { return middle() != withoutTheBox; }, kSlowDesktop, 20ms)) Save("dark-box");
        }
        ASSERT_EQ(DismissBoxes(*content, n == 5 ? 2 : 1, n == 5), n == 5 ? 2 : 1);
    }
    ASSERT_TRUE(ChartShown(*content)) << "no chart";
    Save("dark-chart");
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, InTheDarkStyle,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland},
                                           DesktopCase{"KdeNative", Compositor::KWin, Client::NativeWayland}),
                         CaseName());

// The window "História" on GNOME at 100 % and at 200 % (2560 x 1440, 1280 x 720
// logical): wholly on the output, its buttons drawn where its layout has them.
class HistoryOnGnome : public OnADesktop {
protected:
    explicit HistoryOnGnome(int scale = 1) : OnADesktop(scale) {}
    void ExpectItFitsTheOutput();
};

class HistoryOnGnomeAtTwoHundredPercent : public HistoryOnGnome {
protected:
    HistoryOnGnomeAtTwoHundredPercent() : HistoryOnGnome(2) {}
};

TEST_P(HistoryOnGnome, FitsTheOutputWithNothingCutOff) { ExpectItFitsTheOutput(); }
TEST_P(HistoryOnGnomeAtTwoHundredPercent, FitsTheOutputWithNothingCutOff) { ExpectItFitsTheOutput(); }

void HistoryOnGnome::ExpectItFitsTheOutput()
{
    const int scale = desktop->Scale();
    // Twelve series of each test, one left before its end, over a fortnight.
    std::string trials = "time,test,series,trial,ms,best,shown_after_ms,desktop,sound\r\n";
    for (int series = 1; series <= 25; ++series)
        for (int trial = 1; trial <= (series == 25 ? 3 : 5); ++trial)
            trials += "2027-01-" + std::string(series / 2 + 1 < 10 ? "0" : "") + std::to_string(series / 2 + 1) + "T1" +
                   std::to_string(series % 10) + ":00:00+01:00," + (series % 2 ? "visual" : "sound") + "," +
                   std::to_string(series) + "," + std::to_string(trial) + "," + std::to_string(190 + series * 3 + trial * 11) +
                   ",0,,wayland/mutter," + (series % 2 ? "" : "pipewire") + "\r\n";
    WriteBytes(home / "data" / "trovak" / "trials.csv", trials);
    Start();
    const int outputWidth = 1280 * scale, outputHeight = (scale == 2 ? 720 : 1024) * scale;
    std::optional<OutputArea> content;
    WaitUntil([&] { return (content = WaitForTheWindow()) && content->left + content->width <= outputWidth &&
                           content->top + content->height <= outputHeight; }, kSlowDesktop, 100ms);
    ASSERT_TRUE(content);
    Click(*content, layout::kHistory);
    ASSERT_TRUE(WaitUntil([&] { return !OpenWindowsIn(ReadBytes(log), "História").empty(); }, kSlowDesktop))
        << "no history window";
    // Where mutter puts it: found by the pointer over its middle, the window below it being blocked.
    std::optional<OutputArea> history;
    WaitUntil([&] {
        return (history = AreaUnderThePointer("História", outputWidth / scale / 2, outputHeight / scale / 2)).has_value();
    }, kSlowDesktop, 200ms);
    ASSERT_TRUE(history) << "the history window is not across the output's middle";
    PointerAside(*history);
    EXPECT_GE(history->left, 0);
    EXPECT_GE(history->top, 0);
    EXPECT_LE(history->left + history->width, outputWidth) << "cut off at the right";
    EXPECT_LE(history->top + history->height, outputHeight) << "cut off at the bottom";
    const double s = std::min(history->width / double(layout::history::kClientWidth),
                              history->height / double(layout::history::kClientHeight));
    const auto darkIn = [&](const layout::Bounds& at) {
        const auto pixels = person.Grab(DefaultRootWindow(screen.Connection()), history->left + int(at.left * s),
                                        history->top + int(at.top * s), int(at.width * s), int(at.height * s));
        return std::count_if(pixels.begin(), pixels.end(), IsDark);
    };
    EXPECT_TRUE(WaitUntil([&] { return darkIn(layout::history::kClose) > 20 && darkIn(layout::history::kSeries) > 200; },
                          kSlowDesktop, 50ms))
        << "its list or its buttons are not drawn where its layout has them";
    // Qt draws its frame: the title dark once it is the active window.
    const auto titleDark = [&] {
        const auto title = person.Grab(DefaultRootWindow(screen.Connection()), history->left + history->width / 4,
                                       history->top - 26 * scale, history->width / 2, 22 * scale);
        return std::count_if(title.begin(), title.end(), IsDark);
    };
    EXPECT_TRUE(WaitUntil([&] { return titleDark() > 20; }, kSlowDesktop, 20ms)) << "its frame is not drawn active";
    Save("history-at-" + std::to_string(scale * 100) + "-percent");
    person.PressKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return OpenWindowsIn(ReadBytes(log), "História").empty(); }, kSlowDesktop))
        << "Escape did not close it";
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, HistoryOnGnome,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland}),
                         CaseName());
INSTANTIATE_TEST_SUITE_P(Desktops, HistoryOnGnomeAtTwoHundredPercent,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland}),
                         CaseName());

// GNOME at 200 % on a 2560 x 1440 screen: 1280 x 720 logical pixels, which
// mutter maximizes the window into, to less height than its layout's.
class AtTwoHundredPercent : public OnADesktop {
protected:
    AtTwoHundredPercent() : OnADesktop(2) {}
};

TEST_P(AtTwoHundredPercent, AWholeSeriesFitsAndOkIsClickedWhereItIsSeen)
{
    // Bests no trial beats: each trial's boxes are known, and none is waited out.
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(1, 1));
    Start();
    const int outputWidth = 2560, outputHeight = 1440;
    const auto fits = [&](const OutputArea& area) {
        return area.left + area.width <= outputWidth && area.top + area.height <= outputHeight;
    };
    // A loaded mutter may show the window at the size it asked for a while before it maximizes it.
    std::optional<OutputArea> content;
    WaitUntil([&] { return (content = WaitForTheWindow()) && fits(*content); }, kSlowDesktop, 100ms);
    ASSERT_TRUE(content);
    EXPECT_LE(content->left + content->width, outputWidth);
    EXPECT_LE(content->top + content->height, outputHeight);
    // Shrunk evenly: the layout's shape, whatever size the window was given.
    const double shown = Shown(*content);
    for (int trial = 1; trial <= 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        RunVisualTrial(*content);
        // "Čas", and after the fifth "Priemer".
        const int boxes = trial == 5 ? 2 : 1;
        EXPECT_EQ(DismissBoxes(*content, boxes, trial == 5), boxes);
    }
    const auto white = [&](int x, int y) {
        return person.Grab(DefaultRootWindow(screen.Connection()), content->left + int(x * shown),
                           content->top + int(y * shown), 1, 1).at(0) == 0xFFFFFFu;
    };
    ASSERT_TRUE(WaitUntil([&] { return white(20, 20); }, kSlowDesktop)) << "no chart";
    Save("chart");
    EXPECT_TRUE(white(layout::kClientWidth - 2, layout::kClientHeight - 2)) << "the chart is cut off";
    Click(*content, layout::kOk);
    EXPECT_TRUE(WaitUntil([&] { return !white(20, 20); }, kSlowDesktop)) << "OK is not where it is seen";
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, AtTwoHundredPercent,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland}),
                         CaseName());

// GNOME takes a window that does not answer its ping within its time for hung,
// and offers to close it. The pointer moving over the window during the wait
// sends pings, which must be answered though the wait handles nothing.
class WithAShortPingTime : public OnADesktop {
protected:
    WithAShortPingTime() : OnADesktop(1, Mutter::Options{1, 1000, {}}) {}
};

TEST_P(WithAShortPingTime, TheWaitAnswersEveryPing)
{
    Start();
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    const auto clicked = std::chrono::steady_clock::now();
    const auto begun = StartTheWait(*content);
    ASSERT_TRUE(begun) << "the wait did not begin";
    if (*begun >= kSurelyWithinTheWait)
        GTEST_SKIP() << "the desktop showed the wait begun " << begun->count() << " ms after the click";
    // A person's hand on the mouse through the first 2.9 s of the wait, which lasts 3 s.
    for (int step = 0; std::chrono::steady_clock::now() < clicked + 2900ms; ++step) {
        person.MoveTo(content->left + 300 + step % 200, content->top + 200 + step % 100);
        std::this_thread::sleep_for(20ms);  // the hand's pace, which is the input under test
    }
    ASSERT_TRUE(WaitUntil([&] { return DarkPixels(*content, layout::kLabel1) > 150; }, 5s + kSlowDesktop, 1ms)) << "no word";
    person.PressKey(XK_space);
    EXPECT_EQ(DismissBoxes(*content, 2), 2);
    EXPECT_EQ(dynamic_cast<const Mutter&>(*desktop).HungWindowDialogs(), 0) << "GNOME took the window for hung";
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, WithAShortPingTime,
                         ::testing::Values(DesktopCase{"GnomeNative", Compositor::Mutter, Client::NativeWayland}),
                         CaseName());

// An installed package's window shows its icon on KDE: KWin finds the launcher
// by the window's app_id, and the icon the launcher names in the theme.
std::string PackageData()
{
    const char* root = std::getenv("TROVAK_PACKAGE_ROOT");
    return root && *root ? std::string(root) + "/usr/share" : std::string();
}

class InstalledOnKde : public OnADesktop {
protected:
    InstalledOnKde() : OnADesktop(1, {}, KWin::Options{1, PackageData()}) {}
};

TEST_P(InstalledOnKde, TheWindowShowsItsIconOnTheTitleBar)
{
    if (PackageData().empty()) GTEST_SKIP() << "for the unpacked package, TROVAK_PACKAGE_ROOT (script/test's package stage)";
    Start(std::getenv("TROVAK_PACKAGE_ROOT") + std::string("/usr/bin/trovak"));
    const auto content = WaitForTheWindow();
    ASSERT_TRUE(content);
    // The stopwatch's red hand, in the button at the title bar's left.
    const auto bar = person.Grab(DefaultRootWindow(screen.Connection()), content->left, content->top - 30, 40, 30);
    const long red = std::count_if(bar.begin(), bar.end(), [](uint32_t p) {
        return ((p >> 16) & 0xFF) > 170 && ((p >> 8) & 0xFF) < 90 && (p & 0xFF) < 90;
    });
    Save("icon");
    EXPECT_GE(red, 3) << "no stopwatch on the title bar";
    program->Signal(SIGTERM);
    EXPECT_TRUE(program->WaitForExit(10s));
}

INSTANTIATE_TEST_SUITE_P(Desktops, InstalledOnKde,
                         ::testing::Values(DesktopCase{"KdeNative", Compositor::KWin, Client::NativeWayland}),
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
