// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private Wayland compositor: weston, headless or as a desktop inside an Xvfb.
#include "support/weston.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "support/environment.h"
#include "support/files.h"
#include "support/x_session.h"

using namespace std::chrono_literals;

namespace {
// A bare name, which Wayland clients look up in XDG_RUNTIME_DIR. The start-up wait and the
// environments below must agree on it.
constexpr char kSocket[] = "trovak-wayland";

// Runs a command to its end and returns what it wrote to stdout, read through a pipe. Empty if the
// pipe cannot be made, which callers cannot tell from a command that printed nothing.
std::string Output(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    int out[2];
    if (pipe(out) != 0) return {};
    ChildOptions options;
    options.environment = environment;
    options.stdoutFd = out[1];
    options.quiet = true;
    std::string text;
    {
        // The inner scope ends the ChildProcess before the pipe's read end is closed, so the
        // command does not lose its reader while it still writes.
        ChildProcess command(argv, options);
        // While this process holds a write end of its own, read would never report the end of the
        // output.
        close(out[1]);
        char buffer[4096];
        ssize_t got = 0;
        while ((got = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
        command.WaitForExit(5s);
    }
    close(out[0]);
    return text;
}
// Whether the graph's cursor view covers the point of the output.
bool CursorShownAt(const std::string& graph, int x, int y)
{
    const size_t view = graph.find("role wl_pointer-cursor");
    if (view == std::string::npos) return false;
    const std::regex position(R"(position: \((-?[0-9.]+), (-?[0-9.]+)\) -> \((-?[0-9.]+), (-?[0-9.]+)\))");
    std::smatch corners;
    // Cut at the next view, so that its position is not taken for the cursor's. For the last view
    // find gives npos, and substr stops at the end of the text.
    const std::string rest = graph.substr(view, graph.find("View ", view + 1) - view);
    if (!std::regex_search(rest, corners, position)) return false;
    // Left and top edges are inside, right and bottom are not: a cursor at (710, 440) -> (734,
    // 464) covers (720, 450) but not (734, 450).
    return std::stod(corners[1]) <= x && x < std::stod(corners[3]) && std::stod(corners[2]) <= y &&
           y < std::stod(corners[4]);
}
}  // namespace

Weston::Weston()
{
    // Wayland clients refuse a runtime folder that others may read.
    chmod(runtime_.Path().c_str(), 0700);
    ChildOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), "DISPLAY", "WAYLAND_DISPLAY"};
    options.quiet = true;
    options.stdoutPath = "/dev/null";
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=headless-backend.so", std::string("--socket=") + kSocket,
                                 "--idle-time=0", "--no-config"},
        options);
    // The socket's file is the sign that clients can be pointed at weston; the process alone says
    // nothing of that.
    if (!WaitUntil([&] { return std::filesystem::exists(runtime_.Path() / kSocket); }, 10s)) {
        // When a constructor throws, ~Weston does not run, but the members made so far are
        // destroyed, compositor_ before the runtime_ folder it uses.
        throw std::runtime_error("weston did not start");
    }
}

// Start-up is awaited in three stages, each needing the one before: Xwayland's display and the
// shell in the log, the panel in the scene graph, the pointer in its place.
Weston::Weston(const XServer& screen)
{
    chmod(runtime_.Path().c_str(), 0700);
    const auto log = runtime_.Path() / "weston.log";
    // Without the desktop's fade in from black, the screen is final once the shell is up.
    const auto config = runtime_.Path() / "weston.ini";
    WriteBytes(config, "[shell]\nstartup-animation=none\n");
    ChildOptions options;
    options.environment = {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), "DISPLAY=" + screen.Name(),
                           "WAYLAND_DISPLAY"};
    options.quiet = true;
    options.stdoutPath = "/dev/null";
    // The size given here is repeated in the pointer moves below, so change them together. The
    // scene graph is read through weston-debug, which needs --debug.
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--width=1440",
                                 "--height=900", std::string("--socket=") + kSocket, "--idle-time=0",
                                 "--config=" + config.string(), "--xwayland", "--debug", "--log=" + log.string()},
        options);
    // Xwayland's display is known once weston listens for X clients; the shell comes last.
    const std::regex listening("xserver listening on display (:[0-9]+)");
    std::smatch display;
    if (!WaitUntil([&] {
            const std::string text = ReadBytes(log);
            // The match refers to text, which is gone when this poll returns, so the display's
            // name is copied out at once. ":1" is what a log line ending in "display :1" gives.
            if (std::regex_search(text, display, listening)) xwayland_ = display[1].str();
            return !xwayland_.empty() && text.find("weston-desktop-shell") != std::string::npos;
        }, 20s, 50ms)) {
        throw std::runtime_error("weston did not start on " + screen.Name());
    }
    // The shell's panel and background are drawn: the desktop is there.
    if (!WaitUntil([&] { return SceneGraph().find("panel for output") != std::string::npos; }, 20s, 100ms)) {
        throw std::runtime_error("weston's desktop shell did not come up");
    }
    // The backend moves its pointer by the X pointer's motion, and sets it where
    // the X pointer is only when that enters the output's window: out and in again.
    // The X server sends the leave and the enter in order; weston has taken
    // both once the shell's cursor is drawn where the X pointer is.
    const Desktop hands(screen);
    // At (1460, 920), outside the 1440 x 900 window. The screen must be large enough to have such
    // a point, or the pointer would not leave the window.
    hands.MoveTo(1440 + 20, 900 + 20);
    // The middle of the output, and the point that the wait below looks for.
    hands.MoveTo(720, 450);
    if (!WaitUntil([&] { return CursorShownAt(SceneGraph(), 720, 450); }, 10s, 20ms)) {
        throw std::runtime_error("weston's pointer did not come to where the X pointer is");
    }
}

Weston::~Weston()
{
    // SIGTERM lets weston shut down by itself, with up to 3 s for it, before the members and with
    // them the runtime folder go.
    compositor_->Signal(SIGTERM);
    compositor_->WaitForExit(3s);
}

// SIGKILL cannot be caught, so weston gets no chance to take leave of its clients. The runtime
// folder stays until this object is destroyed.
void Weston::Kill()
{
    compositor_->Signal(SIGKILL);
    compositor_->WaitForExit(5s);
}

std::vector<std::string> Weston::ClientEnvironment() const
{
    return {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), std::string("WAYLAND_DISPLAY=") + kSocket, "DISPLAY",
            "QT_QPA_PLATFORM=wayland", kWaylandClientDriver};
}

// The display's name is learnt by the desktop constructor; after the headless one xwayland_ is
// empty. Qt is told to use xcb, as it could otherwise take the Wayland socket that is named here
// too.
std::vector<std::string> Weston::XwaylandClientEnvironment() const
{
    return {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), std::string("WAYLAND_DISPLAY=") + kSocket,
            "DISPLAY=" + xwayland_, "QT_QPA_PLATFORM=xcb"};
}

std::string ReadSceneGraph(const std::vector<std::string>& environment)
{
    return Output({"weston-debug", "scene-graph"}, environment);
}

// The quotes around the title make the match exact, and the first view that matches is used.
// Nullopt also when that view has no opaque area of a single rectangle.
std::optional<OutputArea> ContentAreaIn(const std::string& graph, const std::string& title)
{
    const size_t view = graph.find("top-level window '" + title + "'");
    if (view == std::string::npos) return std::nullopt;
    const std::regex opaque(R"(\[opaque: \((-?[0-9]+), (-?[0-9]+)\) -> \((-?[0-9]+), (-?[0-9]+)\)\])");
    std::smatch corners;
    const std::string rest = graph.substr(view, graph.find("View ", view + 1) - view);
    if (!std::regex_search(rest, corners, opaque)) return std::nullopt;
    const int left = std::stoi(corners[1]), top = std::stoi(corners[2]);
    // The graph gives two corners, the result a corner and a size: (100, 80) -> (740, 560) becomes
    // 640 x 480 at (100, 80).
    return OutputArea{left, top, std::stoi(corners[3]) - left, std::stoi(corners[4]) - top};
}

std::vector<std::string> Weston::ToolEnvironment() const
{
    return {"XDG_RUNTIME_DIR=" + runtime_.Path().string(), std::string("WAYLAND_DISPLAY=") + kSocket};
}

// Each call runs weston-debug anew and gives the state of that moment, so waiting for a change
// means calling it again.
std::string Weston::SceneGraph() const { return ReadSceneGraph(ToolEnvironment()); }

// Ids come in the order of the graph; several windows may share a title, and none gives an empty
// vector.
std::vector<int> Weston::WindowsTitled(const std::string& title) const
{
    std::vector<int> ids;
    const std::string graph = SceneGraph();
    const std::regex window("surface ID ([0-9]+), top-level window '([^']*)'");
    for (auto it = std::sregex_iterator(graph.begin(), graph.end(), window); it != std::sregex_iterator(); ++it)
        if ((*it)[2].str() == title) ids.push_back(std::stoi((*it)[1].str()));
    return ids;
}

std::unique_ptr<ChildProcess> Weston::RecordTimeline(const std::filesystem::path& file) const
{
    ChildOptions options;
    options.environment = ToolEnvironment();
    options.quiet = true;
    auto recorder = std::make_unique<ChildProcess>(
        std::vector<std::string>{"weston-debug", "timeline", "-o", file.string()}, options);
    // The file's appearance shows that the recorder has begun its work. The wait ends after 5 s at
    // the latest, and the recorder is returned either way.
    WaitUntil([&] { return std::filesystem::exists(file); }, 5s);
    return recorder;
}

std::vector<pid_t> Weston::Pids() const
{
    std::vector<pid_t> pids = {compositor_->Pid()};
    // Xwayland is weston's child.
    std::ifstream children("/proc/" + std::to_string(compositor_->Pid()) + "/task/" +
                           std::to_string(compositor_->Pid()) + "/children");
    // Ends at the last pid, or at once if the list cannot be opened, which leaves weston's pid
    // alone.
    for (pid_t child = 0; children >> child;) {
        std::ifstream name("/proc/" + std::to_string(child) + "/comm");
        std::string comm;
        name >> comm;
        // Weston starts other programs too, the desktop shell for one; they are left out.
        if (comm == "Xwayland") pids.push_back(child);
    }
    return pids;
}
