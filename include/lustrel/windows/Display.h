#pragma once
// The application's connection to the display server.

namespace lustrel {

// Lets the connection to the X server take a few frames of pixels without waiting. Qt writes a window's
// repainted pixels in one go; a server that reads them slowly, busy compositing say, fills the socket's default
// buffer, and the write then holds up the whole application and every animation's tick with it. The system caps
// the request (net.core.wmem_max). Returns the buffer's size in bytes afterwards, or 0 without an X connection.
// TApplication::Initialize calls it; an application that makes its own QApplication may call it once after.
int EnlargeDisplayBuffer();

// From now on, holds back the repaint of a window while the X server is behind reading the connection, and tries
// again a few milliseconds later: the repaint would only add its pixels to a connection already filling, until the
// write holds up the application. Qt meanwhile collects what needs repainting, so the next repaint shows the
// latest; a window whose server keeps up repaints as before. Does nothing without an X connection.
// TApplication::Initialize calls it; an application that makes its own QApplication may call it once after.
void PaceRepaintsToDisplay();

} // namespace lustrel
