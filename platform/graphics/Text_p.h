#pragma once
// How DrawTextA lays a line out and draws it into a picture of its own, and what decides that picture: the key
// that the caches behind it (TextCache_p.h, GlyphCache_p.h) keep lines under. Platform-internal.

#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Graphics.h>

#include <QColor>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lustrel::text {

constexpr int kMaxPixelSize = 2048;

// A rectangle in coordinates relative to the text rectangle's top-left corner, wide enough for any sum of two
// 32-bit coordinates.
struct Span {
    int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    Span Intersect(const Span& o) const
    {
        return {std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right), std::min(Bottom, o.Bottom)};
    }
    bool operator==(const Span&) const = default;
};

// The visible span of a line drawn on its own, without a rectangle.
constexpr Span kAnywhere{-(int64_t{1} << 40), -(int64_t{1} << 40), int64_t{1} << 40, int64_t{1} << 40};

template <class String>
struct BasicTextKey {
    String Family;
    String Text; // the bytes as given
    int FontHeight = 0;
    TFontStyles Style = 0;
    TColor Color = 0; // resolved
    UINT Flags = 0;   // kLayoutFlags only
    int64_t Width = 0, Height = 0;
    Span Visible; // the part of the plane that may be drawn: clip, surface and (unless DT_NOCLIP) the rectangle
};
using TextKeyView = BasicTextKey<std::string_view>;

struct RenderedText {
    BasicTextKey<std::string> Key;
    uint64_t Hash = 0;
    int LineHeight = 0;
    int64_t BoxWidth = 0; // of the line's advance box
    int64_t X = 0, Y = 0; // of the image, relative to the rectangle
    int ImageWidth = 0, ImageHeight = 0;
    std::vector<uint32_t> Pixels; // premultiplied, tight around the ink
};

inline uint64_t Mix(uint64_t hash, uint64_t value)
{
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xFF51AFD7ED558CCDull;
}

uint64_t Hash(const TextKeyView& key);

// Where the line's advance box lies in the rectangle.
std::pair<int64_t, int64_t> BoxOrigin(const TextKeyView& key, int64_t width, int64_t height);

// Laying a line out costs the most, so it is laid out once: drawn in room guessed from the font's metrics and
// measured as it is drawn. Only a guess too short (wide or fallback glyphs) draws it again in room of its size.
// A plain line is laid out first and drawn in room of its size; its glyph runs are given in `runs`.
void Render(const TextKeyView& key, RenderedText& out, QList<QGlyphRun>* runs = nullptr);

// The image that lines and glyphs are drawn in, at least `width`×`height` and transparent there, or null when it
// would be too large. Whoever draws in it makes it transparent again (ClearImage).
QImage* ScratchImage(int64_t width, int64_t height);

// The ink inside `area` of `image`: its first and last rows and columns, or an empty rectangle.
QRect FindInk(const QImage& image, const QRect& area);
// Appends the pixels of `rect` of `image` to `pixels`, row after row.
void CopyPixels(const QImage& image, const QRect& rect, std::vector<uint32_t>& pixels);
// Makes the top-left `width`×`height` of the scratch image transparent again.
void ClearImage(QImage& image, int width, int height);
QColor PenColor(TColor color);

} // namespace lustrel::text
