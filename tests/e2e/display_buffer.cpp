// An application's writes to an X server that reads nothing for a while: a few frames' worth of pixels must go
// into the connection without holding the application up, or every animation stalls with the server. Run by
// tests/e2e/display_buffer_e2e.sh, which stops the server between "ready" and "go" on standard input and lets it
// go on after "written" (or a time-out) and before "end". Exit code 0 once the pixels were written; 77 when the
// system caps a socket's buffer below them; a failure goes to standard error.

#include <lustrel/components/Application.h>

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using namespace lustrel;

namespace {

// Two beats of fifty repainting buttons, with room to spare.
constexpr int kBytes = 2 << 20;
constexpr int kSide = 256, kRowsPerRequest = 64; // 64 KiB requests, below the core protocol's limit

bool Expect(const std::string& word)
{
    std::string line;
    return std::getline(std::cin, line) && line == word;
}

} // namespace

int main(int argc, char** argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::fprintf(stderr, "FAIL: not on X11 but on %s\n", qPrintable(QGuiApplication::platformName()));
        return 1;
    }
    // The application asks for more than this; a system that grants less cannot pass.
    long cap = 0;
    if (std::FILE* limit = std::fopen("/proc/sys/net/core/wmem_max", "r")) {
        if (std::fscanf(limit, "%ld", &cap) != 1) cap = 0;
        std::fclose(limit);
    }
    if (cap < kBytes) {
        std::printf("the system caps a socket's send buffer at %ld bytes (net.core.wmem_max)\n", cap);
        return 77;
    }
    xcb_connection_t* c = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, pixmap, screen->root, kSide, kSide);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    xcb_flush(c);
    std::printf("ready\n");
    std::fflush(stdout);
    if (!Expect("go")) return 1;
    const std::vector<uint8_t> rows(size_t(kSide) * kRowsPerRequest * 4, 0x5A);
    for (int sent = 0; sent < kBytes; sent += int(rows.size()))
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, kSide, kRowsPerRequest, 0, 0, 0, screen->root_depth,
                      uint32_t(rows.size()), rows.data());
    xcb_flush(c);
    std::printf("written\n");
    std::fflush(stdout);
    // Qt's farewell to the server waits for answers: the server runs again before it.
    if (!Expect("end")) return 1;
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    return xcb_connection_has_error(c) ? 1 : 0;
}
