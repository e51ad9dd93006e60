#pragma once
// GDI-style drawing on a TSurface through a device context.

#include "Colors.h"
#include "Surface.h"

#include <cstdint>

using BOOL = int;
using LONG = int32_t;
using ULONG = uint32_t;
using COLOR16 = uint16_t;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};
inline TRect Rect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }

struct TPoint {
    int X = 0, Y = 0;
};

// Everything a drawing call reads besides its arguments. A canvas owns one and keeps it current.
struct TDeviceContext {
    TSurface* Surface = nullptr;
    TRect Clip{0, 0, INT32_MAX, INT32_MAX}; // further limited by the surface's bounds
    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    TPoint PenPos;
    int BkMode = 2; // OPAQUE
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

// The rectangle of `dc`'s surface that drawing may touch.
TRect DrawableRect(HDC dc);
