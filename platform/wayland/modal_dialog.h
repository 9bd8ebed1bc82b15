// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Telling the compositor that a window is a modal dialog of its parent.
#pragma once

class QWindow;

// For a window shown, before its first frame: GNOME's mutter places a modal
// dialog over the middle of its parent, and any other window of its own
// choosing, as it takes xdg-shell's parent for no more than stacking. It
// learns of the modality through its gtk-shell protocol. Does nothing off
// Wayland or where the compositor lacks that protocol; KWin centres a dialog
// over its parent as it is.
void MarkModalDialog(QWindow& window);
