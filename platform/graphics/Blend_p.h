#pragma once
// Source-over composition of premultiplied 0xAARRGGBB images, shared by text and icons; and the processor check
// behind every vector path of the graphics. Platform-internal.

#include <lustrel/graphics/Gdi.h>

#include <cstdint>

namespace lustrel {

// Blends the width x height image at (x, y) onto `dc`'s surface, inside the drawable rectangle only. Returns the
// rectangle it wrote to (empty when none); telling OnChange is left to the caller.
TRect BlendPremultiplied(HDC dc, int64_t x, int64_t y, const uint32_t* pixels, int width, int height);

// Whether the processor runs AVX2 code: the paths that use it are chosen once, at run time, so the build needs no
// processor beyond the baseline.
bool HasAvx2();

} // namespace lustrel
