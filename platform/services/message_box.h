// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Modal message boxes: the program's own messages and the error box.
#pragma once

#include <functional>
#include <string>

class QWidget;

enum class MessageKind { Information, Error };

// A modal box with the text and one "OK" button, titled with the application
// title and centred on the screen. Returns once the person dismisses it.
void ShowMessage(const std::string& text);

// The same with the error icon; only the default exception handler uses it.
void ShowErrorMessage(const std::string& text);

// Boxes belong to this window from now on: on Wayland, where no program may
// place a window, the compositor places a dialog of a window over it. On X11
// they stay centred on the screen. Null while no window is shown.
void ShowBoxesOver(QWidget* window);

// The session is ending: every open box is dismissed as if "OK" were
// pressed, and every later one returns at once.
void DismissAllMessageBoxes();

// Tests record the boxes instead of showing them; an empty function restores
// the real boxes.
using MessageBoxReplacement = std::function<void(MessageKind, const std::string&)>;
void ReplaceMessageBoxes(MessageBoxReplacement replacement);
