#pragma once
// Source-over composition of premultiplied 0xAARRGGBB images, shared by text and icons. Platform-internal.

#include <lustrel/graphics/Gdi.h>

#include <cstdint>

namespace lustrel {

// Blends the width x height image at (x, y) onto `dc`'s surface, inside the drawable rectangle only. Returns the
// rectangle it wrote to (empty when none); telling OnChange is left to the caller.
TRect BlendPremultiplied(HDC dc, int64_t x, int64_t y, const uint32_t* pixels, int width, int height);

} // namespace lustrel
