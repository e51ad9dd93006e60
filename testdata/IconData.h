#pragma once
// Builds ICO file bytes for tests: one 32-bit entry with alpha, every pixel given by a function.

#include <cstdint>
#include <functional>
#include <vector>

// pixel(x, y) returns 0xAARRGGBB, not premultiplied.
inline std::vector<uint8_t> MakeIco(int width, int height, const std::function<uint32_t(int, int)>& pixel)
{
    std::vector<uint8_t> out;
    auto u8 = [&](uint32_t v) { out.push_back(static_cast<uint8_t>(v)); };
    auto u16 = [&](uint32_t v) { u8(v), u8(v >> 8); };
    auto u32 = [&](uint32_t v) { u16(v), u16(v >> 16); };
    const uint32_t maskStride = ((width + 31) / 32) * 4;
    const uint32_t imageSize = 40 + width * height * 4 + maskStride * height;
    u16(0), u16(1), u16(1);                                    // ICONDIR: icon, one entry
    u8(width & 0xFF), u8(height & 0xFF), u8(0), u8(0), u16(1), u16(32), u32(imageSize), u32(6 + 16);
    u32(40), u32(width), u32(height * 2), u16(1), u16(32), u32(0), u32(width * height * 4), u32(0), u32(0), u32(0),
        u32(0);                                                // BITMAPINFOHEADER, height doubled for the mask
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x) u32(pixel(x, y));      // bottom-up BGRA
    for (uint32_t i = 0; i < maskStride * height; ++i) u8(0);  // AND mask: alpha decides
    return out;
}

// The stored picture format: length-prefixed class name, then the graphic's data.
inline std::vector<uint8_t> StoredIcon(const std::vector<uint8_t>& ico)
{
    std::vector<uint8_t> out(6 + ico.size());
    const char prefix[] = "\x05TIcon";
    for (size_t i = 0; i < out.size(); ++i) out[i] = i < 6 ? static_cast<uint8_t>(prefix[i]) : ico[i - 6];
    return out;
}
