// Small services of the window system that several controls share.
#pragma once

class QWidget;

// Blocks until the X server has processed every request sent so far, so that
// painted pixels are really on screen. Does nothing off X11.
void SyncWithWindowSystem();

// Whether the widget, or a child of it, holds its window's keyboard focus.
bool HoldsFocus(const QWidget& widget);
