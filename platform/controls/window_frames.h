// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// A frame that Qt draws itself, as on GNOME and weston under Wayland, shows
// whether its window is active.
#pragma once

// Once per application; every form asks for it.
void RedrawFramesOnActivation();
