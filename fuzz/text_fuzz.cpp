#include <lustrel/graphics/Graphics.h>
#include "TextCache_p.h"
#include "FuzzApplication.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace lustrel;

// The first bytes choose the font, colour, rectangle and flags; the rest is the text. Each input is drawn on a
// clear text cache, then again from whatever the cache kept (a glyph line, or a picture), and measured before and
// after: a second drawing or measure that differs from the first is a finding, as are a crash, a leak or a read
// out of bounds.

namespace {

constexpr size_t kParameters = 8;
constexpr int kWidth = 64, kHeight = 32;

struct Input {
    const char* Family;
    int Height;
    TFontStyles Style;
    TColor Color;
    TRect Rect;
    UINT Flags;
    bool Clear; // start from a clear cache, or from what earlier inputs left
};

Input Parameters(const uint8_t* p)
{
    static const char* const families[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "No Such Family"};
    static const UINT flags[] = {DT_CENTER, DT_RIGHT, DT_VCENTER, DT_BOTTOM, DT_NOCLIP, DT_NOPREFIX};
    Input in{};
    in.Family = families[p[0] & 3];
    in.Height = static_cast<int8_t>(p[1]) / 2; // -64..63: pixel heights, cell heights and the default
    in.Style = p[2] & (fsBold | fsItalic | fsUnderline | fsStrikeOut);
    in.Color = RGB(p[3], p[3] * 7, p[3] * 13);
    const int left = static_cast<int8_t>(p[4]) / 4, top = static_cast<int8_t>(p[5]) / 8;
    in.Rect = Rect(left, top, left + (p[4] & 0x7F), top + (p[5] & 0x3F));
    in.Flags = DT_SINGLELINE;
    for (size_t i = 0; i < std::size(flags); ++i)
        if (p[6] & (1u << i)) in.Flags |= flags[i];
    in.Clear = !(p[7] & 1);
    return in;
}

std::vector<uint32_t> Draw(TCanvas& canvas, TSurface& surface, const Input& in, const char* text, int length)
{
    surface.Fill(0xFF336699);
    TRect rect = in.Rect;
    const int height = DrawTextA(canvas.Handle(), text, length, &rect, in.Flags);
    std::vector<uint32_t> pixels(surface.Row(0), surface.Row(0) + size_t{kWidth} * kHeight);
    pixels.push_back(static_cast<uint32_t>(height));
    return pixels;
}

TRect Measure(TCanvas& canvas, const Input& in, const char* text, int length)
{
    TRect rect = Rect(0, 0, 0, 0);
    DrawTextA(canvas.Handle(), text, length, &rect, in.Flags | DT_CALCRECT);
    return rect;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    StartApplication<QGuiApplication>(argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kParameters || size > kParameters + 512) return -1;
    const Input in = Parameters(data);
    const char* text = reinterpret_cast<const char*>(data + kParameters);
    const int length = static_cast<int>(size - kParameters);

    TSurface surface(kWidth, kHeight);
    TCanvas canvas(&surface);
    canvas.Font()->SetName(in.Family);
    canvas.Font()->SetHeight(in.Height);
    canvas.Font()->SetStyle(in.Style);
    canvas.Font()->SetColor(in.Color);
    SetBkMode(canvas.Handle(), TRANSPARENT);

    if (in.Clear) ClearTextCache();
    const TRect measured = Measure(canvas, in, text, length);
    const std::vector<uint32_t> first = Draw(canvas, surface, in, text, length);
    if (Draw(canvas, surface, in, text, length) != first) __builtin_trap();
    const TRect again = Measure(canvas, in, text, length);
    if (std::memcmp(&measured, &again, sizeof measured) != 0) __builtin_trap();
    return 0;
}
