#pragma once
// What the drawing calls share: source-over composition of premultiplied 0xAARRGGBB images (text, icons) and
// telling a context what changed. Platform-internal.

#include "Gdi.h"

#include <cstdint>

// Blends the width x height image at (x, y) onto `dc`'s surface, inside the drawable rectangle only. Returns the
// rectangle it wrote to (empty when none); telling OnChange is left to the caller.
TRect BlendPremultiplied(HDC dc, int64_t x, int64_t y, const uint32_t* pixels, int width, int height);

// Tells the context's OnChange of a rectangle drawing may have changed, unless it is empty.
void NotifyChanged(HDC dc, const TRect& rect);
