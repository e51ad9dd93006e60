#pragma once
// The glyph cache behind DrawTextA: pictures of glyphs drawn alone, which lines share, and the lines kept as where
// their glyphs go. Platform-internal.

#include "Text_p.h"

#include <QGlyphRun>
#include <QList>
#include <QRawFont>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lustrel::text {

// A glyph drawn alone, at a whole pixel plus a fraction: its premultiplied pixels, tight around its ink, in the
// pool of pictures, and where they lie from the whole pixel.
struct GlyphPicture {
    int X = 0, Y = 0;
    int Width = 0, Height = 0; // zero when the glyph has no ink
    size_t Offset = 0;
};

struct GlyphKey {
    uint32_t Font = 0; // of the pictures' fonts
    uint32_t Index = 0;
    int FractionX = 0, FractionY = 0; // in 64ths of a pixel
    TColor Color = 0;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const
    {
        const uint64_t fraction = static_cast<uint64_t>(k.FractionX) << 8 | static_cast<uint64_t>(k.FractionY);
        return static_cast<size_t>(Mix(Mix(Mix(k.Font, k.Index), fraction), static_cast<uint64_t>(k.Color)));
    }
};

// Every glyph picture made, shared by the lines that use them, within bounds: past them the owner clears them.
class GlyphPictures {
public:
    // The picture of glyph `index` of `font` at a fraction of a pixel, drawn now if new; none when it cannot be.
    std::optional<uint32_t> Get(const QRawFont& font, uint32_t index, int fractionX, int fractionY, TColor color);

    const GlyphPicture& operator[](uint32_t id) const { return FPictures[id]; }
    const uint32_t* Pixels(const GlyphPicture& picture) const { return FPool.data() + picture.Offset; }
    bool Full() const
    {
        return FPool.size() >= kMaxPoolPixels || FPictures.size() >= kMaxPictures || FFonts.size() >= kMaxFonts;
    }

    void Clear();

private:
    static constexpr size_t kMaxPoolPixels = size_t{1} << 18, kMaxPictures = 16384, kMaxFonts = 16;

    bool Draw(const QRawFont& font, uint32_t index, int fractionX, int fractionY, TColor color, GlyphPicture& out);

    std::vector<QRawFont> FFonts; // held, so that no other font takes a font's place while its pictures exist
    std::unordered_map<GlyphKey, uint32_t, GlyphKeyHash> FIndex;
    std::vector<GlyphPicture> FPictures;
    std::vector<uint32_t> FPool;
};

// Where a line's glyph picture goes, from the top-left corner of the line's advance box.
struct PlacedGlyph {
    uint32_t Picture : 31 = 0;
    uint32_t Overlaps : 1 = 0; // the rectangle of an earlier glyph of the line
    int16_t X = 0, Y = 0;
};

// A line is the sum of its glyphs drawn alone, summed as Qt sums glyphs drawn one after another. Such a line
// keeps only where its glyphs go, a few bytes each, while their pictures serve every line that uses them: a window
// of a thousand distinct captions is repainted without laying any out, in a small part of their pictures' memory.
struct GlyphLine {
    uint64_t Hash = 0;
    uint64_t Use = 0;
    int FontHeight = 0;
    TFontStyles Style = 0;
    TColor Color = 0;
    UINT Flags = 0;
    int LineHeight = 0;
    int BoxWidth = 0;
    int InkLeft = 0, InkTop = 0, InkRight = 0, InkBottom = 0; // from the box's top-left corner
    uint32_t Glyphs = 0, FamilySize = 0, TextSize = 0;
    std::unique_ptr<std::byte[]> Data; // the placed glyphs, then the family's bytes and the text's

    const PlacedGlyph* Placed() const { return reinterpret_cast<const PlacedGlyph*>(Data.get()); }
    std::string_view Family() const
    {
        return {reinterpret_cast<const char*>(Data.get()) + Glyphs * sizeof(PlacedGlyph), FamilySize};
    }
    std::string_view Text() const
    {
        return {reinterpret_cast<const char*>(Data.get()) + Glyphs * sizeof(PlacedGlyph) + FamilySize, TextSize};
    }
    bool Matches(uint64_t hash, const TextKeyView& key) const
    {
        return Hash == hash && FontHeight == key.FontHeight && Style == key.Style && Color == key.Color &&
               Flags == key.Flags && Text() == key.Text && Family() == key.Family;
    }
};

// Draws `count` placed glyphs into `out`, a transparent image of the line's ink, whose top-left corner is at
// (left, top) from the box's: the pictures sum as Qt sums glyphs drawn one after another.
void ComposeGlyphs(const PlacedGlyph* placed, uint32_t count, const GlyphPictures& pictures, int left, int top,
                   int width, int height, std::vector<uint32_t>& out);

// Places the glyphs of `runs`, laid out from the box's top-left corner, by their pictures, when the pictures sum
// to exactly the line that `rendered` holds; false otherwise.
bool PlaceGlyphs(const QList<QGlyphRun>& runs, const TextKeyView& key, const RenderedText& rendered,
                 GlyphPictures& pictures, std::vector<PlacedGlyph>& placed, std::vector<uint32_t>& sum);

// The glyph line of the line `key`, as `rendered` holds it, drawn from `placed`.
GlyphLine MakeGlyphLine(uint64_t hash, const TextKeyView& key, const RenderedText& rendered,
                        const std::vector<PlacedGlyph>& placed);

// The glyph lines, found by hash through open addressing; when full, the less recently used half goes.
class GlyphLines {
public:
    const GlyphLine* Find(uint64_t hash, const TextKeyView& key);
    void Add(GlyphLine line);
    void Clear();

private:
    static constexpr size_t kMaxLines = 4096, kSlots = 2 * kMaxLines, kSlotMask = kSlots - 1;

    void Index(size_t at);
    void EvictOlderHalf();

    std::vector<GlyphLine> FLines;
    std::vector<uint32_t> FSlots; // an index into FLines plus one, or zero when free
    uint64_t FClock = 0;
};

} // namespace lustrel::text
