// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The built program on a real X server, driven as a person drives it.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "support/accessibility_bus.h"
#include "support/best_time_bytes.h"
#include "support/case_name.h"
#include "support/files.h"
#include "support/program_under_test.h"
#include "support/sound_server.h"
#include "support/temp_directory.h"
#include "support/weston.h"
#include "support/x_session.h"
#include "window/layout.h"

using namespace std::chrono_literals;

namespace {

namespace fs = std::filesystem;



class ProgramOnX : public ::testing::Test {
protected:
    explicit ProgramOnX(const std::string& screenSize = "1440x900x24") : server(screenSize) {}

    XServer server;
    Desktop screen{server};
    // Screen pixels per layout pixel: more than 1 under QT_SCALE_FACTOR, less where the window shrank to fit.
    double scale = 1;
    TempDirectory temporary{"trovak-e2e"};
    const fs::path& home = temporary.Path();

    void SetUp() override
    {
        fs::create_directories(home / "runtime");
        fs::permissions(home / "runtime", fs::perms::owner_all);
    }

    std::vector<std::string> Environment() const
    {
        return {"HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
                "XDG_RUNTIME_DIR=" + (home / "runtime").string()};
    }

    Window MainWindow()
    {
        // Generous: an ASan build on a loaded machine can take seconds to start.
        auto window = screen.FindWindow("Dorur edederuv", 30s);
        EXPECT_TRUE(window) << "no main window";
        if (!window) return 0;
        // Mapped is not yet painted: wait for the window's own background.
        EXPECT_TRUE(WaitUntil([&] { return !IsDark(screen.Grab(*window, 5, 5, 1, 1).at(0)); }, 5s));
        scale = screen.Attributes(*window).width / double(layout::kClientWidth);
        return *window;
    }

    // Where a person sees a point of the layout.
    int Shown(int layoutPixels) const { return int(std::lround(layoutPixels * scale)); }

    void ClickInside(Window window, layout::Point at)
    {
        screen.ClickAt(screen.RootX(window) + Shown(at.x), screen.RootY(window) + Shown(at.y));
    }

    bool WordShown(Window window)
    {
        const auto& word = layout::kLabel1;
        const auto pixels = screen.Grab(window, Shown(word.left), Shown(word.top), Shown(word.width), Shown(word.height));
        return std::count_if(pixels.begin(), pixels.end(), IsDark) > 200;
    }

    bool PanelShown(Window window)
    {
        const auto& panel = layout::kPanel1;
        const auto pixels =
            screen.Grab(window, Shown(panel.left), Shown(panel.top), Shown(panel.width), Shown(panel.height));
        return std::count_if(pixels.begin(), pixels.end(), IsDark) > 50;
    }

    bool ChartShown(Window window) { return screen.Grab(window, Shown(20), Shown(20), 1, 1)[0] == 0xFFFFFFu; }

    // Dismisses every message box with Enter, as a person would; returns how many.
    // Dismisses a trial's boxes until it is over: no box open, and the panel or
    // the chart shown, over five looks in a row (the next box may come a moment
    // after one closes). However slow the machine, each box is waited for.
    // `focusBack`: the main window gets the X focus again after each, as a
    // window manager gives it.
    int DismissBoxes(Window window, bool focusBack = false)
    {
        int dismissed = 0;
        for (;;) {
            std::optional<Window> box;
            int overLooks = 0;
            const bool found = WaitUntil([&] {
                const auto open = screen.WindowsTitled("Trovak");
                if (!open.empty()) return (box = open.front()).has_value();
                overLooks = PanelShown(window) || ChartShown(window) ? overLooks + 1 : 0;
                return overLooks >= 5;
            }, 30s, 100ms);
            if (!found || !box) return dismissed;
            screen.Focus(*box);
            screen.PressKey(XK_Return);
            // This box gone: the next may open at once, as the average's after the fifth time.
            EXPECT_TRUE(WaitUntil([&] {
                const auto open = screen.WindowsTitled("Trovak");
                return std::find(open.begin(), open.end(), *box) == open.end();
            }, 20s)) << "box stays open";
            if (focusBack) screen.Focus(window);
            ++dismissed;
        }
    }

    std::string BestTimeFile() const { return ReadBytes(home / "data" / "trovak" / "Vezizev.hsr"); }

    void CloseAndExpectExitZero(Window window, Program& program)
    {
        screen.RequestClose(window);
        const auto status = program.WaitForExit(10s);
        ASSERT_TRUE(status) << "still running after the close request";
        EXPECT_TRUE(status->exited);
        EXPECT_EQ(status->code, 0);
    }

    // "Testuj", then Space a moment after "Teraz!" is on screen.
    void RunVisualTrial(Window window)
    {
        ClickInside(window, layout::kTestuj);
        ASSERT_TRUE(WaitUntil([&] { return WordShown(window); }, 7s, 1ms)) << "no stimulus";
        std::this_thread::sleep_for(200ms);  // the person's reaction
        screen.PressKey(XK_space);
    }
};

// A key of the launcher's [Desktop Entry].
std::string LauncherKey(const std::string& key)
{
    std::istringstream lines(ReadBytes(TROVAK_LAUNCHER));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    }
    return {};
}

TEST_F(ProgramOnX, TheWindowAppearsAndClosesWithExitCodeZero)
{
    Program program(server, {Executable()}, Environment());
    const Window window = MainWindow();
    const XWindowAttributes attributes = screen.Attributes(window);
    EXPECT_EQ(attributes.width, 1081);
    EXPECT_EQ(attributes.height, 713);
    EXPECT_FALSE(WordShown(window));
    // A dock ties the window to its launcher by this.
    EXPECT_EQ(screen.ClassName(window), LauncherKey("StartupWMClass"));

    screen.RequestClose(window);
    const auto status = program.WaitForExit(10s);
    ASSERT_TRUE(status) << "still running after the close request";
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 0);
}

TEST_F(ProgramOnX, AWholeVisualSeriesEndsInAChartOfTheFiveTimes)
{
    Program program(server, {Executable()}, Environment());
    const Window window = MainWindow();
    for (int trial = 1; trial <= 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        RunVisualTrial(window);
        // "Čas", perhaps "Gratulujem", and after the fifth "Priemer".
        const int boxes = DismissBoxes(window);
        EXPECT_GE(boxes, trial == 5 ? 2 : 1);
        EXPECT_TRUE(WaitUntil([&] { return !WordShown(window); }, 2s)) << "the word stays";
    }

    ASSERT_TRUE(WaitUntil([&] { return ChartShown(window); }, 20s)) << "no chart";
    screen.SavePpm(window, (fs::path(TROVAK_ARTIFACTS) / "visual-series-chart.ppm").string());
    const auto chart = screen.Grab(window, 0, 0, layout::kClientWidth, layout::kClientHeight);
    // The grey average line: the one row drawn across the whole width. Five responses of the
    // same 200 ms lie on it or next to it, so the time line covers much of its grey.
    const auto line = [](uint32_t p) { return p == 0x808080u || p == 0x008000u || p == 0xFF0000u; };
    int averageRow = -1;
    long widest = 900;
    for (int y = 0; y < 713; ++y) {
        const auto row = chart.begin() + y * 1081;
        const long drawn = std::count_if(row, row + 1081, line);
        if (drawn > widest) widest = drawn, averageRow = y;
    }
    ASSERT_NE(averageRow, -1) << "no average line";
    const int average = 713 - averageRow;
    EXPECT_GT(average, 150) << "a 200 ms response reads as far less";
    EXPECT_LT(average, 400) << "a 200 ms response reads as far more";
    const auto coloured = std::count_if(chart.begin(), chart.end(),
                                        [](uint32_t p) { return p == 0x008000u || p == 0xFF0000u; });
    EXPECT_GT(coloured, 1000) << "no time line";

    ClickInside(window, layout::kOk);
    EXPECT_TRUE(WaitUntil([&] { return !ChartShown(window); }, 20s)) << "chart stays";
    CloseAndExpectExitZero(window, program);
}

// Space pressed during the wait is a false start: the box says so at once,
// before the wait would have ended, no stimulus follows, and nothing is stored.
// On a screen this large the box, centred on it, leaves the word's place in view.
class ProgramOnALargeScreen : public ProgramOnX {
protected:
    ProgramOnALargeScreen() : ProgramOnX("1920x1200x24") {}
};

TEST_F(ProgramOnALargeScreen, SpaceDuringTheWaitIsAFalseStartThatStoresNothing)
{
    const std::string before = SavedFile(5000, 6000);
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", before);
    Program program(server, {Executable()}, Environment());
    const Window window = MainWindow();
    ClickInside(window, layout::kTestuj);
    const auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return !PanelShown(window); }, 2s)) << "the wait did not begin";
    screen.PressKey(XK_space);
    // However loaded the machine (this suite runs beside another): that the box
    // comes at once, before the wait's end, the desktop tests judge, alone.
    const auto box = screen.FindWindow("Trovak", 20s);
    ASSERT_TRUE(box) << "no box";
    const auto& word = layout::kLabel1;
    const int boxLeft = screen.RootX(*box), boxTop = screen.RootY(*box);
    const int wordLeft = screen.RootX(window) + word.left, wordTop = screen.RootY(window) + word.top;
    ASSERT_TRUE(boxLeft >= wordLeft + word.width || boxTop >= wordTop + word.height) << "the box hides the word's place";
    // Looked for until well past the wait's end, under the open box.
    const auto untilWellPast = std::chrono::duration_cast<std::chrono::milliseconds>(clicked + 4s - std::chrono::steady_clock::now());
    EXPECT_FALSE(WaitUntil([&] { return WordShown(window); }, untilWellPast))
        << "the word came after a false start";
    EXPECT_EQ(DismissBoxes(window), 1) << "the false start's box alone";
    EXPECT_TRUE(WaitUntil([&] { return PanelShown(window); }, 20s)) << "not ready for the trial again";
    CloseAndExpectExitZero(window, program);
    EXPECT_EQ(BestTimeFile(), before) << "a false start changed the file";
}

// A person at the keyboard alone: Space starts each trial and stops its time,
// Enter dismisses each box and the chart, a false start is taken again, and
// the next series starts the same way. This harness gives a new window the X
// focus, and a closed box's window back, as a window manager does.
TEST_F(ProgramOnX, AWholeSeriesAndTheNextRunFromTheKeyboardAlone)
{
    Program program(server, {Executable()}, Environment());
    const Window window = MainWindow();
    screen.Focus(window);
    const auto boxes = [&] { return DismissBoxes(window, true); };
    // A false start first: it is trial 1 that runs next.
    screen.PressKey(XK_space);
    ASSERT_TRUE(WaitUntil([&] { return !PanelShown(window); }, 20s)) << "Space did not start a trial";
    screen.PressKey(XK_space);
    EXPECT_EQ(boxes(), 1) << "the false start";
    for (int trial = 1; trial <= 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ASSERT_TRUE(WaitUntil([&] { return PanelShown(window); }, 20s)) << "not ready";
        screen.PressKey(trial % 2 ? XK_space : XK_Return);
        ASSERT_TRUE(WaitUntil([&] { return WordShown(window); }, 7s, 1ms)) << "no stimulus";
        std::this_thread::sleep_for(200ms);  // the person's reaction
        screen.PressKey(XK_space);
        EXPECT_GE(boxes(), trial == 5 ? 2 : 1);
    }
    ASSERT_TRUE(WaitUntil([&] { return ChartShown(window); }, 20s)) << "no chart after five counted trials";
    screen.PressKey(XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return !ChartShown(window) && PanelShown(window); }, 20s)) << "Enter did not close the chart";
    screen.PressKey(XK_Return);
    EXPECT_TRUE(WaitUntil([&] { return WordShown(window); }, 7s, 1ms)) << "Enter did not start the next series";
    std::this_thread::sleep_for(200ms);
    screen.PressKey(XK_space);
    EXPECT_GE(boxes(), 1);
    CloseAndExpectExitZero(window, program);
    const auto visual = SavedTime(BestTimeFile(), kVisualKeyBytes);
    ASSERT_TRUE(visual) << BestTimeFile();
    EXPECT_GT(*visual, 150);
    EXPECT_LT(*visual, 600);
}

// The history of two series, as the log has them and as a screen reader reads
// the window "História"; and its export, chosen in the file dialog by typing.
TEST_F(ProgramOnX, TwoSeriesAreInTheHistoryWithTheirTimesAndTheExportIsTheLog)
{
    AccessibilityBus bus;
    auto environment = Environment();
    for (const std::string& variable : bus.ClientEnvironment()) environment.push_back(variable);
    Program program(server, {Executable()}, environment);
    const Window window = MainWindow();
    for (int series = 1; series <= 2; ++series) {
        for (int trial = 1; trial <= 5; ++trial) {
            SCOPED_TRACE("series " + std::to_string(series) + ", trial " + std::to_string(trial));
            ASSERT_TRUE(WaitUntil([&] { return PanelShown(window); }, 20s)) << "not ready";
            RunVisualTrial(window);
            DismissBoxes(window);
        }
        ASSERT_TRUE(WaitUntil([&] { return ChartShown(window); }, 20s)) << "no chart";
        ClickInside(window, layout::kOk);
    }
    const fs::path log = home / "data" / "trovak" / "trials.csv";
    // The log's own times, a row a series, newest first, as the window lists them.
    std::vector<std::vector<std::string>> expected(2);
    {
        std::istringstream lines(ReadBytes(log));
        std::string line;
        std::getline(lines, line);
        ASSERT_EQ(line, "time,test,series,trial,ms,best,shown_after_ms,desktop,sound\r");
        for (int n = 0; n < 10 && std::getline(lines, line); ++n) {
            std::vector<std::string> fields;
            std::istringstream row(line);
            for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
            ASSERT_GE(fields.size(), 8u) << line;
            EXPECT_EQ(fields[2], std::to_string(n / 5 + 1)) << "the series number";
            EXPECT_EQ(fields[7], "x11");
            expected[size_t(1 - n / 5)].push_back(fields[4]);
        }
    }
    ASSERT_TRUE(WaitUntil([&] { return PanelShown(window); }, 20s));
    ClickInside(window, layout::kHistory);
    const auto history = screen.FindWindow("História", 10s);
    ASSERT_TRUE(history) << "no history window";
    // The series list's cells, in rows of ten: date, test, five times, average, median, fastest.
    std::vector<std::vector<std::string>> shown;
    WaitUntil([&] {
        const auto tree = bus.Tree("trovak");
        const auto list = std::find_if(tree.begin(), tree.end(), [](const auto& o) { return o.name == "Série"; });
        if (list == tree.end()) return false;
        std::vector<std::string> cells;
        for (auto o = list + 1; o != tree.end() && o->depth > list->depth; ++o)
            if (o->role == "table cell") cells.push_back(o->name);
        shown.clear();
        for (size_t at = 0; at + 10 <= cells.size(); at += 10)
            shown.emplace_back(cells.begin() + long(at) + 2, cells.begin() + long(at) + 7);
        return shown.size() == 2;
    }, 60s, 200ms);  // a walk of the tree is a process of its own: up to 20 s beside the other tests
    EXPECT_EQ(shown, expected) << "the window's times are not the log's";

    const fs::path copy = home / "Export_of_the_log.csv";
    screen.Focus(*history);
    ClickInside(*history, layout::Middle(layout::history::kExport));
    const auto dialog = screen.FindWindow("Exportovať históriu", 10s);
    ASSERT_TRUE(dialog) << "no file dialog";
    screen.Focus(*dialog);
    // The name field has the keyboard, the name proposed in it chosen: typing replaces it.
    screen.Type(copy.string());
    screen.PressKey(XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(copy) && fs::file_size(copy) == fs::file_size(log); }, 10s))
        << "no export";
    EXPECT_EQ(ReadBytes(copy), ReadBytes(log));
    screen.Focus(*history);
    screen.PressKey(XK_Escape);
    EXPECT_TRUE(WaitUntil([&] { return screen.WindowsTitled("História").empty(); }, 5s)) << "Escape did not close it";
    CloseAndExpectExitZero(window, program);
}

// Laptop screens: the whole window, the chart and "OK" among it, stays on screen.
struct SmallScreenCase {
    const char* name;
    const char* screen;
    const char* qtScaleFactor;
    int width, height;  // of the screen
};

class SmallScreens : public ProgramOnX, public ::testing::WithParamInterface<SmallScreenCase> {
protected:
    SmallScreens() : ProgramOnX(GetParam().screen) {}
};

TEST_P(SmallScreens, AWholeSeriesFitsAndOkIsClickedWhereItIsSeen)
{
    const SmallScreenCase& c = GetParam();
    auto environment = Environment();
    environment.push_back(std::string("QT_SCALE_FACTOR=") + c.qtScaleFactor);
    Program program(server, {Executable()}, environment);
    const Window window = MainWindow();
    const XWindowAttributes client = screen.Attributes(window);
    const int left = screen.RootX(window), top = screen.RootY(window);
    EXPECT_GE(left, 0);
    EXPECT_GE(top, 0);
    EXPECT_LE(left + client.width, c.width);
    EXPECT_LE(top + client.height, c.height);
    // Shrunk evenly: the layout's shape, at the size of the screen.
    EXPECT_NEAR(double(client.height) / client.width, double(layout::kClientHeight) / layout::kClientWidth, 0.002);

    for (int trial = 1; trial <= 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        RunVisualTrial(window);
        EXPECT_GE(DismissBoxes(window), trial == 5 ? 2 : 1);
        EXPECT_TRUE(WaitUntil([&] { return !WordShown(window); }, 2s)) << "the word stays";
    }
    ASSERT_TRUE(WaitUntil([&] { return ChartShown(window); }, 20s)) << "no chart";
    screen.SavePpm(window, (fs::path(TROVAK_ARTIFACTS) / (std::string("chart-") + c.name + ".ppm")).string());
    // The chart's far corner is inside the window, and "OK" lies on it.
    const auto corner = screen.Grab(window, client.width - 1, client.height - 1, 1, 1);
    EXPECT_EQ(corner.at(0), 0xFFFFFFu) << "the chart is cut off";
    ClickInside(window, layout::kOk);
    EXPECT_TRUE(WaitUntil([&] { return !ChartShown(window); }, 20s)) << "OK is not where it is seen";
    CloseAndExpectExitZero(window, program);
}

INSTANTIATE_TEST_SUITE_P(Laptops, SmallScreens,
                         ::testing::Values(SmallScreenCase{"At1366x768", "1366x768x24", "1", 1366, 768},
                                           SmallScreenCase{"At1920x1080Scaled150", "1920x1080x24", "1.5", 1920, 1080},
                                           SmallScreenCase{"At1280x720", "1280x720x24", "1", 1280, 720}),
                         CaseName());

// With a screen reader: each box is an alert that carries its text, and the chart is told in words.
TEST_F(ProgramOnX, AScreenReaderReadsTheTimesAsAlertsAndTheChartInWords)
{
    AccessibilityBus bus;
    auto environment = Environment();
    for (const std::string& variable : bus.ClientEnvironment()) environment.push_back(variable);
    Program program(server, {Executable()}, environment);
    const Window window = MainWindow();
    const auto find = [&](const std::string& role, const std::regex& text, const char* field) {
        std::string found;
        WaitUntil([&] {
            for (const auto& object : bus.Tree("trovak")) {
                const std::string& value = std::string(field) == "name" ? object.name : object.description;
                if (object.role == role && std::regex_match(value, text)) return found = value, true;
            }
            return false;
        }, 30s, 200ms);
        return found;
    };
    // An alert is read out with the labels inside it.
    const auto alertText = [&](const std::regex& text) {
        std::string found;
        WaitUntil([&] {
            const auto tree = bus.Tree("trovak");
            for (size_t i = 0; i + 1 < tree.size(); ++i) {
                if (tree[i].role != "alert") continue;
                for (size_t j = i + 1; j < tree.size() && tree[j].depth > tree[i].depth; ++j)
                    if (tree[j].role == "label" && std::regex_match(tree[j].name, text)) return found = tree[j].name, true;
            }
            return false;
        }, 30s, 200ms);
        return found;
    };

    // The two tests are told as a group of their own name. The tree fills in
    // as the window's objects reach the bus: read it until the group is there.
    std::vector<std::string> inTheGroup;
    const bool named = WaitUntil([&] {
        const auto tree = bus.Tree("trovak");
        const auto group = std::find_if(tree.begin(), tree.end(), [](const auto& o) { return o.name == "Druh testu"; });
        if (group == tree.end()) return false;
        inTheGroup.clear();
        for (auto o = group + 1; o != tree.end() && o->depth > group->depth; ++o)
            if (o->role == "radio button") inTheGroup.push_back(o->name);
        return inTheGroup.size() >= 2;
    }, 60s, 200ms);
    ASSERT_TRUE(named) << "the tests' group has no name, or not both tests in it";
    EXPECT_EQ(inTheGroup, (std::vector<std::string>{"Vizuálny test", "Zvukový test"}));

    ClickInside(window, layout::kTestuj);
    ASSERT_TRUE(WaitUntil([&] { return !PanelShown(window); }, 20s)) << "the wait did not begin";
    screen.PressKey(XK_space);
    ASSERT_TRUE(screen.FindWindow("Trovak", 20s)) << "no box";
    EXPECT_EQ(alertText(std::regex("Príliš skoro!")), "Príliš skoro!") << "the false start is no alert";
    DismissBoxes(window);
    for (int trial = 1; trial <= 5; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ASSERT_TRUE(WaitUntil([&] { return PanelShown(window); }, 20s)) << "not ready";
        RunVisualTrial(window);
        ASSERT_TRUE(screen.FindWindow("Trovak", 20s)) << "no box";
        if (trial == 1) {
            EXPECT_NE(alertText(std::regex("Čas: [0-9]+")), "") << "the time is no alert";
        }
        DismissBoxes(window);
    }
    ASSERT_TRUE(WaitUntil([&] { return ChartShown(window); }, 20s)) << "no chart";
    EXPECT_NE(find("image", std::regex("Graf časov"), "name"), "") << "the chart has no name";
    const std::string words = find(
        "image", std::regex("Časy piatich pokusov: [0-9]+, [0-9]+, [0-9]+, [0-9]+ a [0-9]+ ms\\. Priemer: [0-9]+ ms\\."),
        "description");
    EXPECT_NE(words, "") << "the chart is not told in words";
    ClickInside(window, layout::kOk);
    CloseAndExpectExitZero(window, program);
}

TEST_F(ProgramOnX, BestTimesSurviveBetweenRunsAndAnArgumentReportsThem)
{
    SoundServer sound;
    auto environment = Environment();
    for (const std::string& variable : sound.ClientEnvironment()) environment.push_back(variable);
    {
        SCOPED_TRACE("first run: a sound trial");
        Program program(server, {Executable()}, environment);
        const Window window = MainWindow();
        ClickInside(window, layout::kSoundTest);
        MonitorRecording recording(sound);
        recording.WaitUntilRecording();
        ClickInside(window, layout::kTestuj);
        // Heard at the sink's monitor, as a person hears it.
        ASSERT_TRUE(WaitUntil([&] { return !FindToneBursts(recording.SoFar()).empty(); }, 7s, 5ms)) << "no tone";
        std::this_thread::sleep_for(200ms);  // the person's reaction
        screen.PressKey(XK_space);
        EXPECT_EQ(DismissBoxes(window), 2) << "the time and the first best";
        EXPECT_EQ(FindToneBursts(recording.Stop()).size(), 1u) << "one beep, on the sound server";
        EXPECT_FALSE(WordShown(window)) << "the sound test shows no word";
        CloseAndExpectExitZero(window, program);
    }
    const std::string afterFirst = BestTimeFile();
    EXPECT_NE(afterFirst.find(kVisualKeyBytes + "=2147483647\r\n"), std::string::npos) << "never tested, still written";
    {
        SCOPED_TRACE("second run: a visual trial");
        Program program(server, {Executable()}, environment);
        const Window window = MainWindow();
        RunVisualTrial(window);
        EXPECT_EQ(DismissBoxes(window), 2) << "the time and the first best";
        CloseAndExpectExitZero(window, program);
    }
    const std::string file = BestTimeFile();
    const auto visualTime = SavedTime(file, kVisualKeyBytes), soundTime = SavedTime(file, kSoundKeyBytes);
    ASSERT_TRUE(visualTime && soundTime) << file;
    EXPECT_EQ(file, SavedFile(*visualTime, *soundTime)) << "both keys, in their order, in the section";
    EXPECT_GT(*visualTime, 150);
    EXPECT_LT(*visualTime, 600);
    EXPECT_GT(*soundTime, 150);
    EXPECT_LT(*soundTime, 600);

    // Started again with an argument: the report comes before the window.
    Program program(server, {Executable(), "-"}, Environment());
    const auto report = screen.FindWindow("Trovak", 10s);
    ASSERT_TRUE(report) << "no report";
    EXPECT_TRUE(screen.WindowsTitled("Dorur edederuv").empty()) << "the window came before the report";
    // Painted, for the picture: its text is there.
    EXPECT_TRUE(WaitUntil([&] {
        const XWindowAttributes a = screen.Attributes(*report);
        const auto pixels = screen.Grab(*report, 0, 0, a.width, a.height);
        return std::count_if(pixels.begin(), pixels.end(), IsDark) > 50;
    }, 5s, 20ms));
    screen.SavePpm(*report, (fs::path(TROVAK_ARTIFACTS) / "start-up-report.ppm").string());
    screen.Focus(*report);
    screen.PressKey(XK_Return);
    const Window window = MainWindow();
    CloseAndExpectExitZero(window, program);
}

// Files far larger than the program's own, written by hand or by another program:
// their times are read at the start, and a close saves and ends the program.
struct LargeFileCase {
    const char* name;
    std::string (*make)();  // made when the case runs: the table is built in every process
};

// A best of 100 ms, which no trial here beats, and a sound best of 160.
const LargeFileCase kLargeFiles[] = {
    {"AVisualTimeOnALineOfFiveMegabytes",
     [] {
         return "; moje\r\n" + kSectionLine + kVisualKeyBytes + "=" + std::string(2500000, ' ') + "100" +
                std::string(2500000, ' ') + "\r\n" + kSoundKeyBytes + "=160\r\n[Ine]\r\nx=1\r\n";
     }},
    {"TheSectionFollowedByAHundredThousandOtherKeys",
     [] {
         std::string file = SavedFile(100, 160);
         for (int key = 0; key < 100000; ++key) file += "k" + std::to_string(key) + "=1\r\n";
         return file;
     }},
};

class LargeFiles : public ProgramOnX, public ::testing::WithParamInterface<LargeFileCase> {};

TEST_P(LargeFiles, AreReadAtTheStartAndSavedAtTheClose)
{
    const std::string before = GetParam().make();
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", before);
    Program program(server, {Executable()}, Environment());
    const Window window = MainWindow();
    RunVisualTrial(window);
    EXPECT_EQ(DismissBoxes(window), 1) << "a congratulation: the stored 100 ms was not read";
    CloseAndExpectExitZero(window, program);
    // The save writes each key's line anew, as "key=value"; every other byte stays.
    std::string expected = before;
    const size_t visual = expected.find(kVisualKeyBytes + "=");
    expected.replace(visual, expected.find("\r\n", visual) - visual, kVisualKeyBytes + "=100");
    const std::string after = BestTimeFile();
    EXPECT_TRUE(after == expected) << after.size() << " bytes saved, " << expected.size() << " expected";
}

INSTANTIATE_TEST_SUITE_P(Files, LargeFiles, ::testing::ValuesIn(kLargeFiles), CaseName());

// However the session ends after a new best, short of SIGKILL, the file has it.
enum class SessionEnd { TermInReady, TermWhileTheTimeIsShown, HangUpInReady, DisplayGone };

struct SessionEndCase {
    const char* name;
    SessionEnd end;
    int exitCode;
};

class SessionEnds : public ProgramOnX, public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEnds, KeepTheNewBestTime)
{
    const SessionEndCase& c = GetParam();
    WriteBytes(home / "data" / "trovak" / "Vezizev.hsr", SavedFile(5000, 6000));
    Program program(server, {Executable()}, Environment());
    const Window window = MainWindow();
    RunVisualTrial(window);
    if (c.end == SessionEnd::TermWhileTheTimeIsShown) {
        ASSERT_TRUE(screen.FindWindow("Trovak", 20s)) << "no time shown";
    } else {
        EXPECT_EQ(DismissBoxes(window), 2) << "the time and the new best";
    }
    switch (c.end) {
    case SessionEnd::TermInReady:
    case SessionEnd::TermWhileTheTimeIsShown: program.Signal(SIGTERM); break;
    case SessionEnd::HangUpInReady: program.Signal(SIGHUP); break;
    case SessionEnd::DisplayGone: server.Kill(); break;
    }
    const auto status = program.WaitForExit(10s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(status->code, c.exitCode);
    const std::string file = BestTimeFile();
    const auto visual = SavedTime(file, kVisualKeyBytes);
    ASSERT_TRUE(visual) << file;
    EXPECT_GT(*visual, 150) << file;
    EXPECT_LT(*visual, 600) << file;
    EXPECT_NE(file.find(kSoundKeyBytes + "=6000\r\n"), std::string::npos) << file;
}

INSTANTIATE_TEST_SUITE_P(Ways, SessionEnds,
                         ::testing::Values(SessionEndCase{"TermInReady", SessionEnd::TermInReady, 143},
                                           SessionEndCase{"TermWhileTheTimeIsShown", SessionEnd::TermWhileTheTimeIsShown, 143},
                                           SessionEndCase{"HangUpInReady", SessionEnd::HangUpInReady, 129},
                                           SessionEndCase{"DisplayGone", SessionEnd::DisplayGone, 1}),
                         CaseName());

}  // namespace
