#pragma once
// GDI-style drawing on a TSurface through a device context.

#include <lustrel/graphics/Colors.h>
#include <lustrel/graphics/Surface.h>

#include <algorithm>
#include <cstdint>
#include <functional>

namespace lustrel {

using BOOL = int;
using BYTE = uint8_t;
using UINT = uint32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using COLOR16 = uint16_t;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    bool operator==(const TRect&) const = default;
    // The part both cover; empty when they do not meet.
    TRect Intersect(const TRect& o) const
    {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    }
    // The smallest rectangle covering both; an empty one adds nothing.
    TRect Union(const TRect& o) const
    {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return {std::min(Left, o.Left), std::min(Top, o.Top), std::max(Right, o.Right), std::max(Bottom, o.Bottom)};
    }
};
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

struct TPoint {
    int X = 0, Y = 0;
    bool operator==(const TPoint&) const = default;
};
inline TPoint Point(int x, int y) { return {x, y}; }

class TFont;

enum : int { TRANSPARENT = 1, OPAQUE = 2 };

// Drawing calls take logical coordinates. On a surface of ratio 1 they are its pixels; at other ratios edges map
// as TSurface::DeviceX/DeviceY say, a one-pixel line or dot is TSurface::Stroke() device pixels thick, text is
// laid out at the font scaled by the ratio, and gradients and blends are computed per device pixel.

// Everything a drawing call reads besides its arguments. A canvas owns one and keeps it current.
struct TDeviceContext {
    TSurface* Surface = nullptr;
    TRect Clip{0, 0, INT32_MAX, INT32_MAX}; // in device pixels, further limited by the surface's bounds
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    const TFont* Font = nullptr; // text is drawn in this font and its colour
    TPoint PenPos;
    int BkMode = OPAQUE;
    // Told of every rectangle, in device pixels, a drawing call may have changed (a window flushes it to the
    // screen).
    std::function<void(const TRect&)> OnChange;
};
using HDC = TDeviceContext*;

struct TRIVERTEX {
    LONG x;
    LONG y;
    COLOR16 Red;
    COLOR16 Green;
    COLOR16 Blue;
    COLOR16 Alpha;
};

struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

enum : ULONG { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };

// Fills each rectangle spanned by a pair of vertices (left and top edges inside, right and bottom outside),
// interpolating 16-bit channels linearly from the first vertex's colour at its coordinate towards the second's,
// along x (RECT_H) or y (RECT_V). Writes only inside the surface and the clip. False for a triangle mode, a null
// argument or a vertex index out of range.
BOOL GdiGradientFill(HDC dc, const TRIVERTEX* vertices, ULONG vertexCount, const void* mesh, ULONG meshCount,
                     ULONG mode);

// The rectangle of `dc`'s surface that drawing may touch, in device pixels.
TRect DrawableRect(HDC dc);
// Tells the context's OnChange of a rectangle that drawing may have changed, unless it is empty.
void NotifyChanged(HDC dc, const TRect& rect);
// The device pixels of a logical rectangle, kept within 32 bits.
TRect DeviceRect(const TSurface& surface, int64_t left, int64_t top, int64_t right, int64_t bottom);

constexpr TColor CLR_INVALID = -1;

// Solid drawing in the context's brush and pen colours (system colours resolved at the call).
void GdiFrameRect(HDC dc, const TRect& rect);       // one-pixel outline with the brush
void GdiFillRect(HDC dc, const TRect& rect);        // the whole rectangle with the brush
void GdiLineTo(HDC dc, int x, int y);               // from PenPos, end pixel left out; PenPos becomes (x, y)
TColor GdiGetPixel(HDC dc, int x, int y);           // CLR_INVALID outside the surface
void GdiSetPixel(HDC dc, int x, int y, TColor color);

int SetBkMode(HDC dc, int mode); // returns the previous mode

enum : UINT {
    DT_TOP = 0, DT_LEFT = 0, DT_CENTER = 1, DT_RIGHT = 2, DT_VCENTER = 4, DT_BOTTOM = 8,
    DT_SINGLELINE = 0x20, DT_NOCLIP = 0x100, DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800
};
// One line of UTF-8 text (length in bytes, -1 up to the first NUL) in the context's font and its colour,
// aligned in `rect` by the flags and clipped to it unless DT_NOCLIP. "&x" underlines x, "&&" shows "&".
// Line breaks do not break the line. With OPAQUE the rectangle behind the text is first filled with the brush.
// Returns the height of the text drawn. With DT_CALCRECT nothing is drawn: `rect` keeps its top-left corner and
// gets the size of the text, mnemonics applied.
int DrawTextA(HDC dc, const char* text, int length, TRect* rect, UINT format);

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    BYTE SourceConstantAlpha;
    BYTE AlphaFormat;
};
enum : BYTE { AC_SRC_OVER = 0, AC_SRC_ALPHA = 1 };

// Scales the source rectangle (kept inside the source surface) onto the destination rectangle, blending each
// channel as src * a / 255 + dst * (255 - a) / 255 with a = SourceConstantAlpha. False for bad arguments.
BOOL GdiAlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, int swidth, int sheight,
                   BLENDFUNCTION blend);

} // namespace lustrel
