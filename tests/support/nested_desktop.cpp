// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// mutter and KWin nested in an Xvfb, as a person's GNOME and KDE sessions have them.
#include "support/nested_desktop.h"

#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/environment.h"
#include "support/files.h"
#include "support/x_session.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs a real compositor inside an X server for tests and hands out the environments that clients
// need to connect to it. Mutter and KWin are built alike: a private runtime folder, a session bus
// in it, the compositor, then waits until its Wayland socket, its Xwayland display and its output
// window are there. What is learned on the way, such as the Xwayland display name, is kept for the
// client environments. Clients can join over Wayland or Xwayland, and Kill ends the compositor
// abruptly.
constexpr char kMutterSocket[] = "trovak-mutter";
constexpr char kKWinSocket[] = "trovak-kwin";

// A private runtime folder, as a session has: clients refuse one that others may read.
void MakeRuntime(const fs::path& runtime)
{
    chmod(runtime.c_str(), 0700);
    // SessionEnvironment names these two as the config and data homes, so settings of the person
    // running the tests stay out of reach.
    fs::create_directories(runtime / "home" / "config");
    fs::create_directories(runtime / "home" / "data");
}

// The X display whose socket a process listens on. KWin makes its Xwayland's
// sockets itself, and from 6 on starts Xwayland only as its first X client comes.
std::string XDisplayServedBy(pid_t pid)
{
    std::set<std::string> sockets;
    std::error_code ignored;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ignored)) {
        const std::string target = fs::read_symlink(fd.path(), ignored).string();
        if (target.rfind("socket:[", 0) == 0) sockets.insert(target.substr(8, target.size() - 9));
    }
    std::ifstream table("/proc/net/unix");
    std::string line;
    std::getline(table, line);  // Num RefCount Protocol Flags Type St Inode Path
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string num, references, protocol, flags, type, state, inode, path;
        words >> num >> references >> protocol >> flags >> type >> state >> inode >> path;
        const size_t at = path.find("/tmp/.X11-unix/X");
        // 00010000: listening
        if (flags == "00010000" && at != std::string::npos && sockets.count(inode)) return ":" + path.substr(at + 16);
    }
    return {};
}

std::unique_ptr<ChildProcess> StartSessionBus(const fs::path& runtime)
{
    ChildOptions quiet;
    quiet.quiet = true;
    quiet.stdoutPath = "/dev/null";
    auto bus = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--config-file=/usr/share/dbus-1/session.conf", "--nofork",
                                 "--address=unix:path=" + (runtime / "bus").string()},
        quiet);
    // The socket's appearance is the sign that the bus is up. On a timeout the throw destroys bus,
    // which kills the daemon.
    if (!WaitUntil([&] { return fs::exists(runtime / "bus"); }, 10s)) throw std::runtime_error("no session bus");
    return bus;
}

// What a GNOME session tells its programs: Qt 6.8 then draws its own frames as GNOME's.
constexpr const char* kGnomeSession = "XDG_CURRENT_DESKTOP=GNOME";

std::vector<std::string> SessionEnvironment(const fs::path& runtime)
{
    // The last two are bare names and therefore unset: a client must not find the display or
    // cookie of the session the tests run in. DISPLAY is left to the callers, who set or unset it
    // as they need.
    return {"XDG_RUNTIME_DIR=" + runtime.string(), "HOME=" + (runtime / "home").string(),
            "XDG_CONFIG_HOME=" + (runtime / "home" / "config").string(),
            "XDG_DATA_HOME=" + (runtime / "home" / "data").string(),
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + (runtime / "bus").string(), "WAYLAND_DISPLAY", "XAUTHORITY"};
}

// The compositor's output window on the outer screen shows a frame: the desktop is up.
// The compositor's window on the screen, by any of the titles its versions give it; the one it has.
std::string WaitForOutput(const XServer& screen, const std::vector<std::string>& titles, const fs::path& log)
{
    const Desktop outer(screen);
    std::string found;
    const bool shown = WaitUntil([&] {
        for (const std::string& title : titles)
            for (const Window window : outer.WindowsTitled(title))
                if (outer.Attributes(window).width > 0) return !(found = title).empty();
        return false;
    }, 30s, 50ms);
    if (!shown) {
        std::string shownTitles;
        ::Display* x = screen.Connection();
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count; ++i)
                if (const std::string named = outer.Title(children[i]); !named.empty()) shownTitles += " \"" + named + "\"";
            if (children) XFree(children);
        }
        throw std::runtime_error("no output window \"" + titles.front() + "\" among" + shownTitles + ": " +
                                 ReadBytes(log).substr(0, 3000));
    }
    // The nested seat takes the pointer where the X pointer is once it enters the output: out and in again.
    const Desktop hands(screen);
    ::Display* x = screen.Connection();
    hands.MoveTo(DisplayWidth(x, DefaultScreen(x)) - 2, DisplayHeight(x, DefaultScreen(x)) - 2);
    hands.MoveTo(640, 512);
    return found;
}

}  // namespace

SessionCompositor::SessionCompositor(const char* runtimeName, int scale) : runtime_(runtimeName), scale_(scale)
{
    MakeRuntime(runtime_.Path());
    bus_ = StartSessionBus(runtime_.Path());
}

SessionCompositor::~SessionCompositor()
{
    if (compositor_) {
        compositor_->Signal(SIGTERM);
        compositor_->WaitForExit(5s);
    }
    bus_->Signal(SIGTERM);
    bus_->WaitForExit(3s);
}

std::vector<std::string> SessionCompositor::Base() const { return SessionEnvironment(runtime_.Path()); }

void SessionCompositor::Kill()
{
    compositor_->Signal(SIGKILL);
    compositor_->WaitForExit(5s);
}

Mutter::Mutter(const XServer& screen, const Options& options) : SessionCompositor("trovak-mutter", options.scale)
{
    const fs::path& runtime = runtime_.Path();
    ChildOptions settings;
    settings.environment = Base();
    settings.stdoutPath = (runtime / "portal.out").string();
    std::vector<std::string> portal = {"/usr/bin/python3", TROVAK_SETTINGS_PORTAL};
    if (options.darkStyle) portal.emplace_back("dark");
    portal_ = std::make_unique<ChildProcess>(portal, settings);
    if (!WaitUntil([&] { return ReadBytes(runtime / "portal.out") == "ready\n"; }, 30s, 20ms))
        throw std::runtime_error("the settings portal did not start");
    // mutter asks zenity whether to close a window that does not answer; this one only counts.
    fs::create_directories(runtime / "bin");
    WriteBytes(runtime / "bin" / "zenity", "#!/bin/sh\necho \"$@\" >> \"" + (runtime / "hung-dialogs").string() + "\"\n");
    chmod((runtime / "bin" / "zenity").c_str(), 0755);
    // Settings from a key file of its own, as GSettings reads them without dconf.
    std::string keys = "[org/gnome/mutter]\n";
    if (options.checkAliveTimeoutMs) keys += "check-alive-timeout=uint32 " + std::to_string(*options.checkAliveTimeoutMs) + "\n";
    WriteBytes(runtime / "home" / "config" / "glib-2.0" / "settings" / "keyfile", keys);

    const fs::path log = runtime / "mutter.log";
    ChildOptions launch;
    launch.environment = Base();
    launch.environment.push_back("DISPLAY=" + screen.Name());
    launch.environment.push_back("PATH=" + (runtime / "bin").string() + ":" + std::getenv("PATH"));
    launch.environment.push_back("GSETTINGS_BACKEND=keyfile");
    launch.environment.push_back(scale_ == 2 ? "MUTTER_DEBUG_DUMMY_MODE_SPECS=2560x1440" : "MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024");
    if (scale_ == 2) launch.environment.push_back("MUTTER_DEBUG_DUMMY_MONITOR_SCALES=2");
    if (!options.traceFile.empty()) launch.environment.push_back("MUTTER_DEBUG_TRACE_FILE=" + options.traceFile);
    launch.stdoutPath = log.string();
    launch.stderrPath = log.string();
    compositor_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"mutter", "--nested", "--wayland", std::string("--wayland-display=") + kMutterSocket},
        launch);
    const std::regex xdisplay("Using public X11 display (:[0-9]+)");
    std::smatch found;
    if (!WaitUntil([&] {
            const std::string text = ReadBytes(log);
            if (std::regex_search(text, found, xdisplay)) xwayland_ = found[1].str();
            return !xwayland_.empty() && fs::exists(runtime / kMutterSocket);
        }, 30s, 50ms)) {
        throw std::runtime_error("mutter did not start: " + ReadBytes(log).substr(0, 3000));
    }
    // Its Xwayland takes clients with the cookie mutter wrote.
    WaitUntil([&] {
        for (const auto& entry : fs::directory_iterator(runtime))
            if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0) xauthority_ = entry.path().string();
        return !xauthority_.empty();
    }, 10s, 50ms);
    outputTitle_ = WaitForOutput(screen, {"mutter"}, log);
}

Mutter::~Mutter() { portal_.reset(); }

std::vector<std::string> Mutter::ClientEnvironment() const
{
    auto environment = Base();
    environment.insert(environment.end(), {std::string("WAYLAND_DISPLAY=") + kMutterSocket, "DISPLAY", "QT_QPA_PLATFORM=wayland",
                                           kWaylandClientDriver, kGnomeSession});
    return environment;
}

std::vector<std::string> Mutter::XwaylandClientEnvironment() const
{
    auto environment = Base();
    environment.insert(environment.end(), {std::string("WAYLAND_DISPLAY=") + kMutterSocket, "DISPLAY=" + xwayland_,
                                           "XAUTHORITY=" + xauthority_, "QT_QPA_PLATFORM=xcb", kGnomeSession});
    return environment;
}

int Mutter::HungWindowDialogs() const
{
    // Before the first dialog there is no file; reading then fails straight away and the count is
    // 0.
    std::ifstream in(runtime_.Path() / "hung-dialogs");
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
}

KWin::KWin(const XServer& screen, const Options& options) : SessionCompositor("trovak-kwin", options.scale)
{
    const fs::path& runtime = runtime_.Path();
    // Debian's binary carries a file capability that a container may refuse to run; a copy has none.
    fs::copy_file("/usr/bin/kwin_wayland", runtime / "kwin_wayland");
    const fs::path log = runtime / "kwin.log";
    ChildOptions launch;
    launch.environment = Base();
    launch.environment.push_back("DISPLAY=" + screen.Name());
    // Where it looks for a window's launcher, by its app_id, and the launcher's icon.
    if (!options.dataDirectory.empty()) {
        launch.environment.push_back("XDG_DATA_DIRS=" + options.dataDirectory + ":/usr/local/share:/usr/share");
    }
    launch.stdoutPath = log.string();
    launch.stderrPath = log.string();
    std::vector<std::string> argv = {(runtime / "kwin_wayland").string(), "--x11-display=" + screen.Name(),
                                     std::string("--socket=") + kKWinSocket, "--width", "1280", "--height",
                                     scale_ == 2 ? "720" : "1024", "--xwayland"};
    if (scale_ == 2) argv.insert(argv.end(), {"--scale", "2"});
    compositor_ = std::make_unique<ChildProcess>(argv, launch);
    // Its Xwayland's display: the X socket KWin listens on for it.
    const pid_t pid = compositor_->Pid();
    if (!WaitUntil([&] {
            xwayland_ = XDisplayServedBy(pid);
            return !xwayland_.empty() && fs::exists(runtime / kKWinSocket);
        }, 30s, 50ms)) {
        throw std::runtime_error("KWin did not start: " + ReadBytes(log).substr(0, 3000));
    }
    // KWin 5.27 names its socket in the title, 6.3 does not.
    const std::string plasma5 = std::string("KDE Wayland Compositor (") + kKWinSocket + ") - Press right control key to grab input";
    outputTitle_ = WaitForOutput(screen, {plasma5, "KDE Wayland Compositor - Press right control key to grab input"}, log);
    plasmaVersion_ = outputTitle_ == plasma5 ? "5" : "6";
}

std::vector<std::string> KWin::ClientEnvironment() const
{
    auto environment = Base();
    environment.insert(environment.end(), {std::string("WAYLAND_DISPLAY=") + kKWinSocket, "DISPLAY", "QT_QPA_PLATFORM=wayland",
                                           kWaylandClientDriver});
    environment.insert(environment.end(), {"XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=" + plasmaVersion_});
    return environment;
}

std::vector<std::string> KWin::XwaylandClientEnvironment() const
{
    auto environment = Base();
    environment.insert(environment.end(),
                       {std::string("WAYLAND_DISPLAY=") + kKWinSocket, "DISPLAY=" + xwayland_, "QT_QPA_PLATFORM=xcb",
                        "XDG_CURRENT_DESKTOP=KDE", "KDE_SESSION_VERSION=" + plasmaVersion_});
    return environment;
}
