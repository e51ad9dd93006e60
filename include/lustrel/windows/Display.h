#pragma once
// The application's connection to the display server.

namespace lustrel {

// Both are for many animations at once on a slow X server (docs/x11.md); TApplication::Initialize calls them, and
// a program that makes its own QApplication may call them once after it. Without an X connection they do nothing.

// Widens the X connection's send buffer, up to net.core.wmem_max; returns its size in bytes, or 0.
int EnlargeDisplayBuffer();

// From now on, holds back a window's repaint while the X server is behind reading the connection.
void PaceRepaintsToDisplay();

} // namespace lustrel
