#pragma once
// A window made as a click shadow makes its own: layered, click-through, top-most, and a top-level window of its
// own on the X server whether or not a compositor runs; its frames are one colour at one opacity, or a pattern,
// and another client reads what the server shows of them. Shared by the end-to-end programs that draw one.

#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Surface.h>
#include "HelperWindows_p.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {

// The `width` × `height` pixels at (x, y) of `window`, row by row, as the server on `c` holds them; false when it
// gives none.
inline bool ReadPixels(xcb_connection_t* c, xcb_window_t window, int x, int y, int width, int height,
                       std::vector<uint32_t>& pixels)
{
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y),
                                          uint16_t(width), uint16_t(height), ~0u),
                            nullptr),
        &std::free);
    const size_t count = size_t(width) * size_t(height);
    if (!image || size_t(xcb_get_image_data_length(image.get())) < count * 4) return false;
    pixels.resize(count);
    std::memcpy(pixels.data(), xcb_get_image_data(image.get()), count * 4);
    return true;
}

class TShadowWindow {
public:
    // Hidden until Show; Window() is null when none can be made.
    TShadowWindow(const char* className, const char* title, lustrel::TPoint position, lustrel::TSize size)
        : FTitle(title), FPosition(position), FSize(size), FPixels(size.cx, size.cy)
    {
        using namespace lustrel;
        static const THelperWindowHost topLevel = THelperWindowHost::TopLevel;
        SetHelperWindowHostOverride(&topLevel);
        WNDCLASSEXA record{};
        record.cbSize = sizeof(WNDCLASSEXA);
        record.lpfnWndProc = DefWindowProcA;
        record.lpszClassName = className;
        RegisterClassExA(&record);
        FWindow = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST, className,
                                  title, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        FDc.Surface = &FPixels;
    }
    ~TShadowWindow()
    {
        if (FWindow) lustrel::DestroyWindow(FWindow);
    }
    TShadowWindow(const TShadowWindow&) = delete;
    TShadowWindow& operator=(const TShadowWindow&) = delete;

    lustrel::HWND Window() const { return FWindow; }
    void Show() { lustrel::ShowWindow(FWindow, lustrel::SW_SHOWNOACTIVATE); }

    // A frame of `colour` (0xAARRGGBB) over the whole window at `alpha`; false when refused.
    bool Present(uint32_t colour, uint8_t alpha)
    {
        FPixels.Fill(colour);
        return Send(alpha);
    }

    // A frame of `size` at `position`, fully opaque, whose pixel (x, y) is `pattern(x, y)` (0xFFRRGGBB).
    bool Present(lustrel::TPoint position, lustrel::TSize size, uint32_t (*pattern)(int x, int y))
    {
        FPosition = position;
        FSize = size;
        FPixels.SetSize(size.cx, size.cy);
        for (int y = 0; y < size.cy; ++y)
            for (int x = 0; x < size.cx; ++x) FPixels.Row(y)[x] = pattern(x, y);
        return Send(255);
    }

    // Another client's view of the server: the pixel it shows at the centre of the window. Empty with `value`
    // set, or the reason it shows none.
    std::string Shown(uint32_t& value) const
    {
        std::vector<uint32_t> pixels;
        const std::string missing = Read(pixels, true);
        if (missing.empty()) value = pixels.front();
        return missing;
    }

    // The same for every pixel of the last frame, row by row.
    std::string Shown(std::vector<uint32_t>& pixels) const { return Read(pixels, false); }

private:
    std::string Read(std::vector<uint32_t>& pixels, bool centreOnly) const
    {
        int screen = 0;
        xcb_connection_t* other = xcb_connect(nullptr, &screen);
        std::string missing = "no second connection to the X server";
        if (!xcb_connection_has_error(other)) {
            xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(other));
            for (; screens.rem && screen > 0; --screen) xcb_screen_next(&screens);
            if (screens.rem) missing = Read(other, screens.data->root, pixels, centreOnly);
        }
        xcb_disconnect(other);
        return missing;
    }

    bool Send(uint8_t alpha)
    {
        using namespace lustrel;
        const TPoint origin{0, 0};
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, 0};
        return UpdateLayeredWindow(FWindow, nullptr, &FPosition, &FSize, &FDc, &origin, 0, &blend, ULW_ALPHA);
    }

    template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

    // The window titled `title`, anywhere in the tree under `window`; none when there is none.
    static xcb_window_t Find(xcb_connection_t* c, xcb_window_t window, std::string_view title)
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

    std::string Read(xcb_connection_t* c, xcb_window_t root, std::vector<uint32_t>& pixels, bool centreOnly) const
    {
        const xcb_window_t window = Find(c, root, FTitle);
        if (!window) return "no window titled \"" + FTitle + "\"";
        TReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr), &std::free);
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) return "the window is not mapped";
        TReply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr),
            &std::free);
        if (!at) return "the window has no place";
        const int width = centreOnly ? 1 : FSize.cx, height = centreOnly ? 1 : FSize.cy;
        const int x = FPosition.X + (centreOnly ? FSize.cx / 2 : 0) - at->dst_x;
        const int y = FPosition.Y + (centreOnly ? FSize.cy / 2 : 0) - at->dst_y;
        return ReadPixels(c, window, x, y, width, height, pixels) ? "" : "the window's pixels cannot be read";
    }

    std::string FTitle;
    lustrel::HWND FWindow = nullptr;
    lustrel::TPoint FPosition;
    lustrel::TSize FSize;
    lustrel::TSurface FPixels;
    lustrel::TDeviceContext FDc;
};

} // namespace e2e
