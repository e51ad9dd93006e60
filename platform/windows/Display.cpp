#include <lustrel/windows/Display.h>

#include <QGuiApplication>

#include <sys/socket.h>
#include <xcb/xcb.h>

namespace lustrel {

namespace {

// Room for a few beats of fifty buttons repainting at once.
constexpr int kDisplayBufferBytes = 4 << 20;

int SendBuffer(int fd)
{
    int size = 0;
    socklen_t length = sizeof size;
    return getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, &length) == 0 ? size : 0;
}

} // namespace

int EnlargeDisplayBuffer()
{
    const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection)) return 0;
    const int fd = xcb_get_file_descriptor(connection);
    const int before = SendBuffer(fd);
    if (before >= kDisplayBufferBytes) return before;
    // The system doubles what it grants, and grants at most its cap: a cap below the default would shrink it.
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &kDisplayBufferBytes, sizeof kDisplayBufferBytes);
    if (SendBuffer(fd) < before) {
        const int half = before / 2;
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &half, sizeof half);
    }
    return SendBuffer(fd);
}

} // namespace lustrel
