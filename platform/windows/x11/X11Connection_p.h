#pragma once
// What the X11 units share about the application's own connection to the X server.

#include <QtGui/qtguiglobal.h>

#if QT_CONFIG(xcb)

#include <xcb/xcb.h>

namespace lustrel {

// Qt's connection, or null without one.
xcb_connection_t* QtConnection();
// Whether `connection` is still the application's and usable: the connection may have ended with the
// application, or the application may have made another.
bool Live(xcb_connection_t* connection);
// Flushes the connection once the event loop has run what fell due (see X11Connection.cpp).
void FlushSoon();
int DefaultScreenNumber();
// One round trip; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t Intern(xcb_connection_t* connection, const char* name);

// How soon work held back for a server that is behind is tried again: within the 10 ms beat of an animation.
constexpr int kBehindRetryMs = 3;

} // namespace lustrel

#endif
