// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A private X server, the program started on it, and a person's hands and eyes.
#include "support/x_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/ctest_cores.h"

using namespace std::chrono_literals;

// Starts a private Xvfb, runs programs on its display, and drives and inspects their windows over
// a plain Xlib connection. XServer owns the server process and the connection; a Desktop only
// borrows the pointer, so it must not be used after Kill or after the server object is gone. Input
// goes in as XTest events, focus changes and client messages, each followed by XSync, so the
// server has handled them when the method returns. The program under test may still react later,
// so effects have to be polled for, as FindWindow does through WaitUntil.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout, std::chrono::milliseconds every)
{
    // The steady clock keeps a change of the system time from stretching or cutting the wait.
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // The condition is tried before the clock, so it runs at least once even with a zero
        // timeout, and once more after the last sleep. Success on that last try counts although
        // the time is up.
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(every);
    }
    return true;
}

XServer::XServer(const std::string& screen)
{
    // Every desktop test starts here: it and all it starts keep to its cores.
    KeepToTheCoresCtestGave();
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe");
    // The write end of the pipe becomes the child's descriptor 3, the one named after -displayfd.
    // The server writes its display number and a newline there once it is ready for clients.
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp",
                                 "-noreset"},
        [&] {
            ChildOptions options;
            options.fd3 = pipeFds[1];
            options.quiet = true;
            return options;
        }());
    // Our copy of the write end has to go: while it is open, a server that dies early would give
    // no end of file, and the loop below would sit out its timeout.
    close(pipeFds[1]);
    std::string number;
    // Holds the last byte read, so after the loop a newline proves the number is whole. "12"
    // followed by end of file is refused, because it may be cut off.
    char c = 0;
    // A server that never says its number is as good as none: fail, and say so.
    pollfd said{pipeFds[0], POLLIN, 0};
    while (poll(&said, 1, 20000) == 1 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    if (number.empty() || c != '\n') throw std::runtime_error("Xvfb did not start within 20 s");
    name_ = ":" + number;
    display_ = XOpenDisplay(name_.c_str());
    if (!display_) throw std::runtime_error("cannot open " + name_);
    // Windows come and go while we look at them; a vanished one is no failure.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
}

void XServer::Kill()
{
    // With the pointer cleared the destructor skips XCloseDisplay, which would talk to a dead
    // server. Desktops made earlier keep their own copy of the pointer.
    display_ = nullptr;
    process_->Signal(SIGKILL);
    process_->WaitForExit(5s);
}

XServer::~XServer()
{
    // The connection is closed while the server still runs to answer it; only then is the server
    // told to end.
    if (display_) XCloseDisplay(display_);
    process_->Signal(SIGTERM);
    process_->WaitForExit(5s);
}

namespace {
std::vector<std::string> ProgramEnvironment(const XServer& server, const std::vector<std::string>& extra)
{
    // DISPLAY leads to the private server, and xcb makes Qt use X11 whatever platform the tests
    // themselves run on.
    std::vector<std::string> env = {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb"};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}
}  // namespace

Program::Program(const XServer& server, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment)
    : ChildProcess(arguments, [&] {
          ChildOptions options;
          options.environment = ProgramEnvironment(server, environment);
          return options;
      }())
{
}

std::string Desktop::Title(Window window) const
{
    // The _NET_WM_NAME text is preferred, with the older WM_NAME as fallback; a window with
    // neither gives an empty string. The bytes are copied without conversion, and Xlib's buffer is
    // freed after the copy.
    XTextProperty property;
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    std::string title;
    if (XGetTextProperty(display_, window, &property, netName) && property.value) {
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    } else if (XGetWMName(display_, window, &property) && property.value) {
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

std::string Desktop::ClassName(Window window) const
{
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) return {};
    std::string name = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return name;
}

bool Desktop::PlacedAsAsked(Window window) const
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return false;
    // The list of children is not needed, but Xlib allocates it and leaves it to the caller to
    // free.
    if (children) XFree(children);
    XSizeHints hints{};
    long supplied = 0;
    // A parent that is still the root means no window manager has framed the window yet.
    if (parent == root || !XGetWMNormalHints(display_, window, &hints, &supplied)) return false;
    // A window that asked for no position is content with any.
    if (!(hints.flags & (USPosition | PPosition))) return true;
    // The frame's outer corner there, its borders and title bar above and left of the window.
    const int right = RootX(window) - hints.x, down = RootY(window) - hints.y;
    // Asked for 100,50 and framed with a 1 pixel border and a 30 pixel title bar, the window
    // stands at 101,80: right is 1 and down is 30, which passes. Centred at 400 instead, right is
    // 300 and fails.
    return right >= 0 && right <= 32 && down >= 0 && down <= 64;
}

bool Desktop::FrameExtentsKnown(Window window) const
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    // The call also succeeds for an absent property or one of another type, so type and count
    // decide: the four values are the left, right, top and bottom widths.
    const bool known = XGetWindowProperty(display_, window, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                                          &after, &data) == Success &&
                       type == XA_CARDINAL && count == 4;
    if (data) XFree(data);
    return known;
}

Window Desktop::FocusedWindow() const
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // PointerRoot means the focus follows the pointer; it is a special value and no window to
    // compare with.
    return focus == PointerRoot ? None : focus;
}

std::vector<Window> Desktop::WindowsTitled(const std::string& title) const
{
    std::vector<Window> found;
    // A window manager puts each top-level window into a frame of its own, KWin into a wrapper in a frame: look two levels down too.
    // mutter 44 and later have a client of their own draw each frame, titled as the window in it, and mark
    // it _MUTTER_FRAME_FOR; a frame whose window has gone may stay a while. A frame is never the one asked for.
    const Atom frameFor = XInternAtom(display_, "_MUTTER_FRAME_FOR", False);
    const auto isFrame = [&](Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Any type will do, since only the property's presence matters; an absent one comes back
        // with type None.
        const bool is = XGetWindowProperty(display_, window, frameFor, 0, 1, False, AnyPropertyType, &type, &format,
                                           &count, &after, &data) == Success && type != None;
        if (data) XFree(data);
        return is;
    };
    // A std::function rather than auto, because the lambda calls itself by name.
    const std::function<void(Window, int)> look = [&](Window parent, int depth) {
        Window root, up, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, parent, &root, &up, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            // A window that vanished since the query fails here and is skipped. One that is not
            // viewable is skipped with all below it, as its children cannot be seen either.
            if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            // A match is not searched further, while a frame bearing the same title falls through
            // to the search, which finds the real window inside it. Depth 0 is the root's
            // children, depth 2 their grandchildren.
            if (Title(children[i]) == title && !isFrame(children[i])) found.push_back(children[i]);
            else if (depth < 2) look(children[i], depth + 1);
        }
        if (children) XFree(children);
    };
    look(DefaultRootWindow(display_), 0);
    return found;
}

std::optional<Window> Desktop::FindWindow(const std::string& title, std::chrono::milliseconds timeout) const
{
    std::optional<Window> window;
    WaitUntil(
        [&] {
            const auto all = WindowsTitled(title);
            // Xlib lists children from bottom to top, so among several matches the last one lies
            // in the uppermost top-level window.
            if (!all.empty()) window = all.back();
            return window.has_value();
        },
        timeout, 10ms);
    return window;
}

XWindowAttributes Desktop::Attributes(Window window) const
{
    // Zeroed first, so a window already gone does not yield garbage. The x and y are relative to
    // the parent, which may be a frame; RootX and RootY give the place on the screen.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window, &attributes);
    return attributes;
}

int Desktop::RootX(Window window) const
{
    int x = 0, y = 0;
    Window child;
    // The window's own origin is translated, so any frames between it and the root are accounted
    // for.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return x;
}

int Desktop::RootY(Window window) const
{
    int x = 0, y = 0;
    Window child;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return y;
}

void Desktop::Focus(Window window) const
{
    // The server refuses a window that is not viewable, and the error handler set by XServer
    // swallows that, so the window must be mapped first.
    XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    XSync(display_, False);
}

void Desktop::MoveTo(int rootX, int rootY) const
{
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void Desktop::ClickAt(int rootX, int rootY) const
{
    // The server takes one connection's requests in order, so the pointer has arrived before the
    // button goes down.
    XTestFakeMotionEvent(display_, -1, rootX, rootY, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void Desktop::Click() const
{
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void Desktop::PressKey(unsigned long keysym) const
{
    // Only the bare key is pressed: a keysym that needs Shift would come out as its unshifted
    // neighbour. Type handles Shift itself.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

void Desktop::Type(const std::string& text) const
{
    const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
    for (const char c : text) {
        // Latin-1 keysyms are their characters; a capital or "_" is its key with Shift.
        const bool shifted = std::isupper(static_cast<unsigned char>(c)) || c == '_';
        const KeySym keysym = static_cast<KeySym>(std::tolower(static_cast<unsigned char>(c)));
        const KeyCode code = XKeysymToKeycode(display_, c == '_' ? XK_minus : keysym);
        // Shift is held around this one key only. "A_b" becomes Shift with a, Shift with minus,
        // then b alone.
        if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
    }
    XSync(display_, False);
}

void Desktop::RequestClose(Window window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. That
    // program closes it in its own time, so the window may still exist on return.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
}

std::vector<uint32_t> Desktop::Grab(Window window, int x, int y, int width, int height) const
{
    std::vector<uint32_t> pixels;
    // The rectangle must lie within a viewable window; otherwise the server refuses, Xlib returns
    // null and the result is empty.
    XImage* image = XGetImage(display_, window, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                              AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Row by row, so the pixel at column 5 of row 2 in a grab 100 wide is element 205.
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

void Desktop::SavePpm(Window window, const std::string& path) const
{
    const XWindowAttributes a = Attributes(window);
    const auto pixels = Grab(window, 0, 0, a.width, a.height);
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << a.width << " " << a.height << "\n255\n";
    for (uint32_t p : pixels) {
        // Each cast keeps the lowest byte: 0x112233 is written as 11, 22, 33, the red, green, blue
        // order of a P6 file.
        const char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
}
