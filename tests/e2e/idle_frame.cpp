// A helper window's frame reaches the X server while the application does nothing else: no repaint, no input,
// no event from the server. Its requests must go out when the event loop next waits, not only along with Qt's own
// traffic, or a shadow whose form is still would stand frozen. tests/e2e/idle_frame_e2e.sh runs it on a private
// X server. Exit code 0 when another client sees the window mapped and showing the later frame; the failure goes
// to standard error.

#include "ShadowWindow.h"

#include <lustrel/windows/HelperWindows.h>

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

using namespace lustrel;

namespace {

constexpr TPoint kPosition{123, 77};
constexpr TSize kSize{40, 30};

template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

// The window titled `title`, anywhere in the tree under `window`; none when there is none.
xcb_window_t Find(xcb_connection_t* c, xcb_window_t window, const char* title)
{
    TReply<xcb_get_property_reply_t> name(
        xcb_get_property_reply(c, xcb_get_property(c, false, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 0, 64),
                               nullptr),
        &std::free);
    if (name && std::string_view(static_cast<const char*>(xcb_get_property_value(name.get())),
                                 xcb_get_property_value_length(name.get())) == title)
        return window;
    TReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr), &std::free);
    if (!tree) return XCB_WINDOW_NONE;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (const xcb_window_t found = Find(c, children[i], title)) return found;
    return XCB_WINDOW_NONE;
}

// The pixel the server shows at the centre of the content; empty with the reason when it shows none.
std::string Shown(xcb_connection_t* c, xcb_window_t root, uint32_t& value)
{
    const xcb_window_t window = Find(c, root, "Idle frame");
    if (!window) return "no window titled \"Idle frame\"";
    TReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return "the window is not mapped";
    TReply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr), &std::free);
    if (!at) return "the window has no place";
    const int x = kPosition.X + kSize.cx / 2 - at->dst_x, y = kPosition.Y + kSize.cy / 2 - at->dst_y;
    TReply<xcb_get_image_reply_t> pixel(
        xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1, 1, ~0u),
                            nullptr),
        &std::free);
    if (!pixel || xcb_get_image_data_length(pixel.get()) < 4) return "the window's pixels cannot be read";
    std::memcpy(&value, xcb_get_image_data(pixel.get()), 4);
    return "";
}

// Another client's view of the server: what it shows of the window.
std::string Shown(uint32_t& value)
{
    int screen = 0;
    xcb_connection_t* other = xcb_connect(nullptr, &screen);
    std::string missing = "no second connection to the X server";
    if (!xcb_connection_has_error(other)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(other));
        for (; screens.rem && screen > 0; --screen) xcb_screen_next(&screens);
        if (screens.rem) missing = Shown(other, screens.data->root, value);
    }
    xcb_disconnect(other);
    return missing;
}

// Runs the event loop for `ms` with nothing to do but wait, after `tick` has run from a timer, as an animation's
// tick does. Not from a posted call: Qt reads and flushes its connection whenever its loop is woken for one.
void Idle(int ms, const std::function<void()>& tick = [] {})
{
    QEventLoop loop;
    QTimer::singleShot(20, &loop, tick);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int Fail(const std::string& why)
{
    std::fprintf(stderr, "FAIL: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return Fail("not on X11 but on " + QGuiApplication::platformName().toStdString());
    e2e::TShadowWindow window("IdleFrame", "Idle frame", kPosition, kSize);
    if (!window.Window()) return Fail("no layered window");
    // The first frame: the window is made and mapped.
    if (!window.Present(0xFF336699u, 200)) return Fail("the first frame was refused");
    window.Show();
    Idle(300);
    uint32_t first = 0;
    if (const std::string missing = Shown(first); !missing.empty()) return Fail("first frame: " + missing);
    // A later frame, from a timer, of a window already mapped: no event and no posted call wakes Qt's loop, so
    // only the library's flush before the wait can send it.
    bool presented = false;
    Idle(300, [&] { presented = window.Present(0xFFCC3300u, 200); });
    uint32_t second = 0;
    const std::string missing = Shown(second);
    if (!presented) return Fail("the second frame was refused");
    if (!missing.empty()) return Fail("second frame: " + missing);
    if (second == first) return Fail("300 ms after the second frame the server still shows the first");
    return 0;
}
