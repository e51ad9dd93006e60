#pragma once
// Source-over composition of premultiplied 0xAARRGGBB images, shared by text and icons; and the processor check
// behind every vector path of the graphics. Platform-internal.

#include <lustrel/graphics/Gdi.h>

#include <cstdint>

namespace lustrel {

// Blends the width x height image at (x, y) onto `dc`'s surface, inside the drawable rectangle only. Returns the
// rectangle it wrote to (empty when none); telling OnChange is left to the caller.
TRect BlendPremultiplied(HDC dc, int64_t x, int64_t y, const uint32_t* pixels, int width, int height);

// Premultiplied source-over of a row that keeps the destination's alpha, with the rounding Qt's raster engine
// uses: how glyphs drawn one after another into a transparent image sum up.
void ComposeOver(const uint32_t* in, uint32_t* out, size_t n);

// Whether the processor runs AVX2 code: the paths that use it are chosen once, at run time, so the build needs no
// processor beyond the baseline.
bool HasAvx2();

} // namespace lustrel
