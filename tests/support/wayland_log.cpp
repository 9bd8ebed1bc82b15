// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// What a Wayland client's own protocol log says of its windows.
#include "support/wayland_log.h"

#include <map>
#include <regex>
#include <sstream>

KeyboardFocus KeyboardFocusIn(const std::string& log, const std::string& title)
{
    // Requests are marked "->", events are not; a surface's ids are reused once it is gone.
    static const std::regex xdgSurface(R"(-> xdg_wm_base@\d+\.get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\))");
    static const std::regex toplevel(R"(-> xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@(\d+)\))");
    static const std::regex setTitle(R"re(-> xdg_toplevel@(\d+)\.set_title\("(.*)"\))re");
    static const std::regex enter(R"(\] wl_keyboard@\d+\.enter\(\d+, wl_surface@(\d+),)");
    static const std::regex leave(R"(\] wl_keyboard@\d+\.leave\()");
    std::map<std::string, std::string> surfaceOfXdg, xdgOfToplevel, titleOfSurface;
    KeyboardFocus focus;
    std::istringstream lines(log);
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("xdg_") != std::string::npos) {
            if (std::regex_search(line, m, xdgSurface)) surfaceOfXdg[m[1]] = m[2], titleOfSurface.erase(m[2]);
            else if (std::regex_search(line, m, toplevel)) xdgOfToplevel[m[2]] = m[1];
            else if (std::regex_search(line, m, setTitle)) titleOfSurface[surfaceOfXdg[xdgOfToplevel[m[1]]]] = m[2];
        } else if (line.find("wl_keyboard@") != std::string::npos) {
            if (std::regex_search(line, m, enter)) {
                focus.title = titleOfSurface[m[1]];
                if (focus.title == title) ++focus.entries;
            } else if (std::regex_search(line, m, leave)) {
                focus.title.clear();
            }
        }
    }
    return focus;
}

std::vector<std::string> AppIdsIn(const std::string& log)
{
    static const std::regex setAppId(R"re(xdg_toplevel@[0-9]+\.set_app_id\("([^"]*)"\))re");
    std::vector<std::string> ids;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), setAppId); it != std::sregex_iterator(); ++it) {
        ids.push_back((*it)[1].str());
    }
    return ids;
}
