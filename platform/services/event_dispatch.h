// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The one place every event handler is called through, and the default
// exception handler behind it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Runs the handler; an error it raises is shown in the error box and the
// program goes on. Returns false when the handler raised.
bool Dispatch(const std::function<void()>& handler);

// The same for when nobody is there to read a box, as at the session's end:
// the error goes to stderr as one line.
bool DispatchUnattended(const std::function<void()>& handler);

// Whether a handler is running now, further down the stack.
bool InsideHandler();

// The error box's text: the message, with a full stop added when its last
// character sorts after ".".
std::string ErrorBoxText(std::string_view message);
