// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The one place every event handler is called through.
#include "services/event_dispatch.h"

#include <cstdio>
#include <exception>

#include "services/message_box.h"

std::string ErrorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

namespace {
int handlersRunning = 0;

struct Running {
    Running() { ++handlersRunning; }
    ~Running() { --handlersRunning; }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

// Runs the handler; an error it raises goes to `report`.
bool Call(const std::function<void()>& handler, void (*report)(const std::string& text))
{
    if (!handler) return true;
    const Running running;
    try {
        handler();
        return true;
    } catch (const std::exception& error) {
        report(ErrorBoxText(error.what()));
    }
    return false;
}

void ToStandardError(const std::string& text) { std::fprintf(stderr, "trovak: %s\n", text.c_str()); }
}  // namespace

bool InsideHandler() { return handlersRunning > 0; }

bool Dispatch(const std::function<void()>& handler) { return Call(handler, ShowErrorMessage); }

bool DispatchUnattended(const std::function<void()>& handler) { return Call(handler, ToStandardError); }
