// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a Wayland client's own protocol log says of its windows.
#include "support/wayland_log.h"

#include <cctype>
#include <map>
#include <regex>
#include <sstream>

namespace {

// libwayland 1.23 writes an object as interface#id where 1.21 wrote
// interface@id, and the queue's name in braces before each message: read
// here in the older form.
std::string InTheOlderForm(const std::string& log)
{
    // A log with neither sign is already in the older form and comes back unchanged. A '#' in a
    // title alone only sends the log through the slower loop below.
    if (log.find('#') == std::string::npos && log.find("] {") == std::string::npos) return log;
    std::string older;
    older.reserve(log.size());
    for (size_t i = 0; i < log.size(); ++i) {
        const char c = log[i];
        // Only a brace right after "] " can open a queue's name, so braces elsewhere in a message,
        // in a title for instance, are kept.
        if (c == '{' && i >= 2 && log[i - 1] == ' ' && log[i - 2] == ']') {
            const size_t close = log.find('}', i);
            // The closing brace must be on the same line. On a last line without a newline, find
            // gives npos, which is greater than any position found.
            if (close != std::string::npos && close < log.find('\n', i)) {
                // The space after the brace goes with it, because the event patterns want exactly
                // one space after the bracket: "[  12.000] {Default Queue} wl_keyboard#9" becomes
                // "[  12.000] wl_keyboard@9". The loop's own ++i then steps past the last
                // character dropped.
                i = close + 1 < log.size() && log[close + 1] == ' ' ? close + 1 : close;
                continue;
            }
        }
        // The cast matters: isalnum and isdigit are undefined for negative char values, which the
        // bytes of a UTF-8 title can be.
        const bool afterAName = i > 0 && (std::isalnum(static_cast<unsigned char>(log[i - 1])) || log[i - 1] == '_');
        // Only a '#' between a name and a digit is an object's id: "xdg_surface#30" becomes
        // "xdg_surface@30", while "Song #3" in a title stays, having a space before the sign.
        if (c == '#' && afterAName && i + 1 < log.size() && std::isdigit(static_cast<unsigned char>(log[i + 1]))) {
            older += '@';
            continue;
        }
        older += c;
    }
    return older;
}

}  // namespace

// Replays the log line by line. An enter event names only a wl_surface, while a title is set on an
// xdg_toplevel, so the ids are joined through the xdg_surface between them.
KeyboardFocus KeyboardFocusIn(const std::string& written, const std::string& title)
{
    const std::string log = InTheOlderForm(written);
    // Requests are marked "->", events are not; a surface's ids are reused once it is gone.
    static const std::regex xdgSurface(R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))");
    static const std::regex toplevel(R"(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\))");
    // The greedy group runs to the last quote and parenthesis of the line, so a title that itself
    // holds quotes is taken whole.
    static const std::regex setTitle(R"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re");
    static const std::regex enter(R"(\] wl_keyboard@\d+\.enter\(\d+, wl_surface@(\d+),)");
    static const std::regex leave(R"(\] wl_keyboard@\d+\.leave\()");
    // Keys are ids as the log writes them, in decimal text. With toplevel 33 on xdg_surface 30 on
    // wl_surface 29, a set_title on 33 is stored under "29".
    std::map<std::string, std::string> surfaceOfXdg, xdgOfToplevel, titleOfSurface;
    KeyboardFocus focus;
    std::istringstream lines(log);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        // Plain substring tests come first, so that the costly regex searches run on few of the
        // log's lines.
        if (line.find("xdg_") != std::string::npos) {
            // A reused surface id must not hand the old window's title to the new one, so the
            // title is dropped until the new window sets its own.
            if (std::regex_search(line, m, xdgSurface)) surfaceOfXdg[m[1]] = m[2], titleOfSurface.erase(m[2]);
            else if (std::regex_search(line, m, toplevel)) xdgOfToplevel[m[2]] = m[1];
            else if (std::regex_search(line, m, setTitle)) titleOfSurface[surfaceOfXdg[xdgOfToplevel[m[1]]]] = m[2];
        } else if (line.find("wl_keyboard@") != std::string::npos) {
            if (std::regex_search(line, m, enter)) {
                // The title is the one known at the moment of entry. A surface that no titled
                // window is known for gives an empty title.
                focus.title = titleOfSurface[m[1]];
                if (focus.title == title) ++focus.entries;
            } else if (std::regex_search(line, m, leave)) {
                // Leaving clears the title but not the count: entries covers the whole log, title
                // only its end.
                focus.title.clear();
            }
        }
    }
    return focus;
}

// Searches the log as a whole, not by line. An app_id set twice is listed twice, and one set to
// the empty string is listed as empty.
std::vector<std::string> AppIdsIn(const std::string& written)
{
    const std::string log = InTheOlderForm(written);
    static const std::regex setAppId(R"re(xdg_toplevel@[0-9]+\.set_app_id\("([^"]*)"\))re");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), setAppId); it != std::sregex_iterator(); ++it) {
        ids.push_back((*it)[1].str());
    }
    return ids;
}

namespace {

// What the log says of each toplevel, line by line.
struct Toplevels {
    // These maps are keyed by ids as text. The protocol names a surface, its xdg_surface, its
    // toplevel and its decoration in separate messages, so each map holds one link of that chain.
    std::map<std::string, std::string> surfaceOfXdg, xdgOfToplevel, titleOfToplevel, toplevelOfDecoration;
    std::map<std::string, std::string> geometryOfXdg;  // "x y w h"
    std::map<std::string, bool> serverSideOfToplevel;
    // Closing sets the entry to false rather than erasing it. A later toplevel with the same id
    // sets it to true again.
    std::map<std::string, bool> openToplevels;
    std::map<std::string, int> createdOfToplevel;  // ids are reused: the how-manieth window of this id

    // Walks the links backwards, from wl_surface to toplevel, by a search through the map. Returns
    // an empty string when no toplevel was made on the surface.
    std::string ToplevelOfSurface(const std::string& surface) const
    {
        for (const auto& [toplevel, xdg] : xdgOfToplevel)
            if (auto s = surfaceOfXdg.find(xdg); s != surfaceOfXdg.end() && s->second == surface) return toplevel;
        return {};
    }

    // False for lines of no toplevel.
    bool Take(const std::string& line)
    {
        // Static, so that the patterns are compiled once and not for each line that comes through.
        static const std::regex xdgSurface(R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))");
        static const std::regex toplevel(R"(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\))");
        static const std::regex setTitle(R"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re");
        static const std::regex destroyed(R"(-> xdg_toplevel@(\d+)\.destroy\(\))");
        // The origin may be negative, the size not, hence the sign in the first two groups only.
        static const std::regex geometry(R"(-> xdg_surface@(\d+)\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\))");
        static const std::regex decoration(R"(get_toplevel_decoration\(new id zxdg_toplevel_decoration_v1@(\d+), xdg_toplevel@(\d+)\))");
        // The compositor's answer, not the client's wish. In the decoration protocol mode 1 is
        // client-side and 2 is server-side.
        static const std::regex decorationMode(R"(\] zxdg_toplevel_decoration_v1@(\d+)\.configure\((\d+)\))");
        std::smatch m;
        if (line.find("xdg_") == std::string::npos) return false;
        if (std::regex_search(line, m, xdgSurface)) surfaceOfXdg[m[1]] = m[2];
        else if (std::regex_search(line, m, toplevel)) xdgOfToplevel[m[2]] = m[1], openToplevels[m[2]] = true, ++createdOfToplevel[m[2]];
        else if (std::regex_search(line, m, setTitle)) titleOfToplevel[m[1]] = m[2];
        else if (std::regex_search(line, m, destroyed)) openToplevels[m[1]] = false;
        else if (std::regex_search(line, m, geometry)) geometryOfXdg[m[1]] = m[2].str() + " " + m[3].str() + " " + m[4].str() + " " + m[5].str();
        else if (std::regex_search(line, m, decoration)) toplevelOfDecoration[m[1]] = m[2];
        else if (std::regex_search(line, m, decorationMode)) serverSideOfToplevel[toplevelOfDecoration[m[1]]] = m[2] == "2";
        // True for every line that mentions "xdg_", also one that matched no pattern above:
        // callers may skip it when looking for input events.
        return true;
    }
};

}  // namespace

// Takes in the whole log before it looks, since a later destroy or set_title changes the answer.
// The first window with id 33 is named "33#1", the next to get that id "33#2".
std::vector<std::string> OpenWindowsIn(const std::string& written, const std::string& title)
{
    const std::string log = InTheOlderForm(written);
    Toplevels toplevels;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) toplevels.Take(line);
    std::vector<std::string> open;
    // The order is that of the ids as text, "10" before "9", not the order in which the windows
    // opened.
    for (const auto& [toplevel, isOpen] : toplevels.openToplevels)
        if (isOpen && toplevels.titleOfToplevel[toplevel] == title)
            open.push_back(toplevel + "#" + std::to_string(toplevels.createdOfToplevel[toplevel]));
    return open;
}

// Follows the windows and the pointer in one pass, then joins the pointer's last surface to its
// toplevel. Nullopt if the pointer has left, if the surface has no toplevel, or if that toplevel
// is closed.
std::optional<SurfaceSpot> PointerSpotIn(const std::string& written)
{
    const std::string log = InTheOlderForm(written);
    static const std::regex enter(R"(\] wl_pointer@\d+\.enter\(\d+, wl_surface@(\d+), (-?[0-9.]+), (-?[0-9.]+)\))");
    static const std::regex motion(R"(\] wl_pointer@\d+\.motion\(\d+, (-?[0-9.]+), (-?[0-9.]+)\))");
    static const std::regex leave(R"(\] wl_pointer@\d+\.leave\()");
    Toplevels toplevels;
    std::string surface;
    double x = 0, y = 0;
    int moves = 0;
    std::istringstream lines(log);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        // Take must see each line first, so that the windows are up to date; what it accepts
        // cannot be a pointer event.
        if (toplevels.Take(line) || line.find("wl_pointer@") == std::string::npos) continue;
        // An enter carries both surface and position. A motion carries the position alone and
        // belongs to the surface entered last, so surface stays as it is there.
        if (std::regex_search(line, m, enter)) surface = m[1], x = std::stod(m[2]), y = std::stod(m[3]), ++moves;
        else if (std::regex_search(line, m, motion)) x = std::stod(m[1]), y = std::stod(m[2]), ++moves;
        else if (std::regex_search(line, m, leave)) surface.clear();
    }
    if (surface.empty()) return std::nullopt;
    const std::string toplevel = toplevels.ToplevelOfSurface(surface);
    // A destroyed window counts as none, even if the log holds no leave for it.
    if (toplevel.empty() || !toplevels.openToplevels[toplevel]) return std::nullopt;
    SurfaceSpot spot{toplevels.titleOfToplevel[toplevel], x, y, moves};
    // Reads back the four numbers that Take joined with spaces, "-5 0 400 300" for example. If the
    // window gave no geometry the string is empty and the four fields stay 0.
    std::istringstream geometry(toplevels.geometryOfXdg[toplevels.xdgOfToplevel[toplevel]]);
    geometry >> spot.geometryX >> spot.geometryY >> spot.geometryWidth >> spot.geometryHeight;
    // A window for which no decoration mode was told gets the map's default, false.
    spot.serverDecorated = toplevels.serverSideOfToplevel[toplevel];
    return spot;
}

// Nullopt covers both cases, a pointer over no window and one over a window with another title. In
// a spot returned, moves still counts events on the client's other surfaces.
std::optional<SurfaceSpot> PointerOverWindowIn(const std::string& log, const std::string& title)
{
    auto spot = PointerSpotIn(log);
    if (spot && spot->title != title) spot.reset();
    return spot;
}

// Each feedback request opens a report. The surface's next attach fills in its buffer, and the
// presented event with the feedback's id fills in its times.
std::vector<CommitReport> CommitReportsIn(const std::string& written)
{
    const std::string log = InTheOlderForm(written);
    static const std::regex asked(R"(-> wp_presentation@\d+\.feedback\(wl_surface@(\d+), new id wp_presentation_feedback@(\d+)\))");
    static const std::regex attach(R"(-> wl_surface@(\d+)\.attach\(wl_buffer@(\d+),)");
    static const std::regex presented(R"(\] wp_presentation_feedback@(\d+)\.presented\((\d+), (\d+), (\d+), (\d+),)");
    static const std::regex discarded(R"(\] wp_presentation_feedback@(\d+)\.discarded\()");
    std::vector<CommitReport> reports;
    std::map<std::string, size_t> open;      // a feedback's id: its report; ids are reused once told
    std::map<std::string, size_t> awaiting;  // a surface: the report its next attach belongs to
    std::istringstream lines(log);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("presentation") == std::string::npos && line.find(".attach(") == std::string::npos) continue;
        if (std::regex_search(line, m, asked)) {
            // The defaults are what a report keeps if nothing more is told: no buffer, no time,
            // refresh 0.
            reports.push_back({m[1], "", std::nullopt, 0});
            // Indices and not pointers, because reports may move its elements as it grows. A new
            // request on the same surface replaces the one still awaiting, so a commit without an
            // attach keeps an empty buffer.
            open[m[2]] = awaiting[m[1]] = reports.size() - 1;
        } else if (std::regex_search(line, m, attach)) {
            if (const auto it = awaiting.find(m[1]); it != awaiting.end()) {
                reports[it->second].buffer = m[2];
                // One attach per report: a later attach on this surface must not overwrite the
                // buffer already noted.
                awaiting.erase(it);
            }
        } else if (std::regex_search(line, m, presented)) {
            if (const auto it = open.find(m[1]); it != open.end()) {
                // The protocol sends the seconds as two 32-bit halves, high one first. High 0 and
                // low 12 are 12 s; high 1 and low 0 are 4294967296 s. With 500 as the nanoseconds,
                // the first gives 12000000500.
                const int64_t seconds = (std::stoll(m[2]) << 32) + std::stoll(m[3]);
                reports[it->second].presented = seconds * 1000000000 + std::stoll(m[4]);
                reports[it->second].refresh = std::stoll(m[5]);
                open.erase(it);
            }
        } else if (std::regex_search(line, m, discarded)) {
            // The report itself stays in the list, with presented still nullopt; only the id is
            // given up for reuse.
            open.erase(m[1]);
        }
    }
    return reports;
}
