#pragma once
// The application's connection to the display server.

namespace lustrel {

// Lets the connection to the X server take a few frames of pixels without waiting. Qt writes a window's
// repainted pixels in one go; a server that reads them slowly, busy compositing say, fills the socket's default
// buffer, and the write then holds up the whole application and every animation's tick with it. The system caps
// the request (net.core.wmem_max). Returns the buffer's size in bytes afterwards, or 0 without an X connection.
// TApplication::Initialize calls it; an application that makes its own QApplication may call it once after.
int EnlargeDisplayBuffer();

} // namespace lustrel
