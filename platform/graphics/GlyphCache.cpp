/*
 * Rebuilds rendered lines of text from pictures of single glyphs, so that a line can be kept as a
 * short list of placements. PlaceGlyphs asks GlyphPictures for the pictures, which are drawn on
 * first use, then has ComposeGlyphs sum them and accepts the result only if it equals the rendered
 * line pixel for pixel. MakeGlyphLine packs the placements with the key, and GlyphLines stores
 * such lines by hash. Stored lines refer to pictures by number, so once the pictures are cleared
 * the numbers in kept lines mean nothing, and those lines have to go too.
 */
#include "GlyphCache_p.h"
#include "Blend_p.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace lustrel::text {

std::optional<uint32_t> GlyphPictures::Get(const QRawFont& font, uint32_t index, int fractionX, int fractionY,
                                           TColor color)
{
    // A font not met before gets the number FFonts.size(), which is the place push_back gives it
    // below, so the key built here stays right once the font is added.
    const auto fontIt = std::find(FFonts.begin(), FFonts.end(), font);
    const uint32_t fontId = static_cast<uint32_t>(fontIt - FFonts.begin());
    const GlyphKey key{fontId, index, fractionX, fractionY, color};
    if (fontIt != FFonts.end())
        if (const auto it = FIndex.find(key); it != FIndex.end()) return it->second;
    // Pictures made earlier are still returned when a limit is reached; only new ones are refused.
    // The test comes before drawing, so the last picture admitted may carry the pool past its
    // limit.
    if (Full()) return std::nullopt;
    GlyphPicture picture;
    if (!Draw(font, index, fractionX, fractionY, color, picture)) return std::nullopt;
    // Registered only after a successful draw, so a failure leaves no font or key without a
    // picture.
    if (fontIt == FFonts.end()) FFonts.push_back(font);
    FPictures.push_back(picture);
    const auto id = static_cast<uint32_t>(FPictures.size() - 1);
    FIndex.emplace(key, id);
    return id;
}

void GlyphPictures::Clear()
{
    FFonts.clear();
    FIndex.clear();
    FPictures.clear();
    FPool.clear();
    FPool.shrink_to_fit();
}

bool GlyphPictures::Draw(const QRawFont& font, uint32_t index, int fractionX, int fractionY, TColor color,
                         GlyphPicture& out)
{
    // Room for the glyph's bounds and a pixel of rounding and antialiasing around them; ink that still reaches
    // the edge makes a picture that no line will match.
    const QRectF bounds = font.boundingRect(index);
    // Negated so that a NaN bound fails too, and done before the casts below, which are undefined
    // for a value that int cannot hold.
    if (!(std::abs(bounds.left()) < kMaxPixelSize * 4 && std::abs(bounds.top()) < kMaxPixelSize * 4 &&
          bounds.width() < kMaxPixelSize * 4 && bounds.height() < kMaxPixelSize * 4))
        return false;
    constexpr int kMargin = 3;
    // The bounds start at least kMargin pixels inside the image. With bounds from -1.5 to 7.2
    // across, floor gives -2, so originX is 5 and width is 5 + 8 + 3 = 16.
    const int originX = kMargin - static_cast<int>(std::floor(bounds.left()));
    const int originY = kMargin - static_cast<int>(std::floor(bounds.top()));
    const int width = originX + static_cast<int>(std::ceil(bounds.right())) + kMargin;
    const int height = originY + static_cast<int>(std::ceil(bounds.bottom())) + kMargin;
    QImage* image = ScratchImage(width, height);
    if (!image) return false;
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(image);
        painter.setClipRect(0, 0, width, height);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(PenColor(color));
        QGlyphRun run;
        run.setRawFont(font);
        run.setGlyphIndexes({index});
        run.setPositions({QPointF(0, 0)});
        painter.drawGlyphRun(QPointF(originX + fractionX / 64.0, originY + fractionY / 64.0), run);
    }
    const QRect ink = FindInk(*image, QRect(0, 0, width, height));
    if (!ink.isEmpty()) {
        // Relative to the whole pixel, so the margin drops out: ink found at column 4 with originX
        // 5 gives X = -1. Without ink the picture keeps its zero size and still counts as drawn.
        out = {ink.left() - originX, ink.top() - originY, ink.width(), ink.height(), FPool.size()};
        CopyPixels(*image, ink, FPool);
    }
    ClearImage(*image, width, height);
    return true;
}

void ComposeGlyphs(const PlacedGlyph* placed, uint32_t count, const GlyphPictures& pictures, int left, int top,
                   int width, int height, std::vector<uint32_t>& out)
{
    out.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (uint32_t i = 0; i < count; ++i) {
        const GlyphPicture& picture = pictures[placed[i].Picture];
        const uint32_t* source = pictures.Pixels(picture);
        uint32_t* row = out.data() + static_cast<size_t>(placed[i].Y - top) * static_cast<size_t>(width) +
                        (placed[i].X - left);
        const auto n = static_cast<size_t>(picture.Width);
        // Where no earlier glyph reaches, the line is still transparent: the picture is the sum.
        for (int r = 0; r < picture.Height; ++r, row += width, source += picture.Width)
            placed[i].Overlaps ? ComposeOver(source, row, n) : void(std::memcpy(row, source, n * sizeof(uint32_t)));
    }
}

bool PlaceGlyphs(const QList<QGlyphRun>& runs, const TextKeyView& key, const RenderedText& rendered,
                 GlyphPictures& pictures, std::vector<PlacedGlyph>& placed, std::vector<uint32_t>& sum)
{
    placed.clear();
    // Positions from the box fit in 16 bits when the line's picture does.
    const int64_t left = rendered.X, top = rendered.Y, width = rendered.ImageWidth, height = rendered.ImageHeight;
    // With each value at most 16383, the far edge is at most 32766, which int16_t still holds.
    if (std::abs(left) > INT16_MAX / 2 || std::abs(top) > INT16_MAX / 2 || width > INT16_MAX / 2 ||
        height > INT16_MAX / 2)
        return false;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        if (indexes.size() != positions.size()) return false;
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            // Laid out in 64ths of a pixel: each glyph is a whole pixel and a fraction from the corner.
            const double x64 = positions[i].x() * 64, y64 = positions[i].y() * 64;
            if (!(std::abs(x64) < 1 << 24 && std::abs(y64) < 1 << 24) || x64 != std::floor(x64) ||
                y64 != std::floor(y64))
                return false;
            const auto x = static_cast<int64_t>(x64), y = static_cast<int64_t>(y64);
            // Integer division truncates toward zero, so negatives are shifted first to round
            // down, keeping the fraction within 0 to 63. For x = -70, (-70 - 63) / 64 is -2 and
            // the fraction is -70 + 128 = 58.
            const int64_t wholeX = (x >= 0 ? x : x - 63) / 64, wholeY = (y >= 0 ? y : y - 63) / 64;
            const auto id = pictures.Get(run.rawFont(), indexes[i], static_cast<int>(x - wholeX * 64),
                                         static_cast<int>(y - wholeY * 64), key.Color);
            // A false return can leave `placed` partly filled, so its contents count only when the
            // result is true.
            if (!id) return false;
            // Get may grow the picture vector and move its elements, so this reference is taken
            // after the call and not kept for the next glyph.
            const GlyphPicture& picture = pictures[*id];
            if (picture.Width == 0) continue;
            const int64_t glyphX = wholeX + picture.X, glyphY = wholeY + picture.Y;
            if (glyphX < left || glyphY < top || glyphX + picture.Width > left + width ||
                glyphY + picture.Height > top + height)
                return false;
            // Past the first few glyphs of a long line, each is taken to overlap rather than compared with all.
            PlacedGlyph glyph{*id, placed.size() >= 64, static_cast<int16_t>(glyphX), static_cast<int16_t>(glyphY)};
            for (const PlacedGlyph& earlier : placed) {
                if (glyph.Overlaps) break;
                const GlyphPicture& other = pictures[earlier.Picture];
                // Rectangles that only touch do not overlap: an earlier glyph at 4, 6 wide, ends
                // where one at 10 begins, and 10 < 10 fails.
                if (glyph.X < earlier.X + other.Width && earlier.X < glyph.X + picture.Width &&
                    glyph.Y < earlier.Y + other.Height && earlier.Y < glyph.Y + picture.Height)
                    glyph.Overlaps = 1;
            }
            placed.push_back(glyph);
        }
    }
    ComposeGlyphs(placed.data(), static_cast<uint32_t>(placed.size()), pictures, static_cast<int>(left),
                  static_cast<int>(top), static_cast<int>(width), static_cast<int>(height), sum);
    return sum == rendered.Pixels;
}

GlyphLine MakeGlyphLine(uint64_t hash, const TextKeyView& key, const RenderedText& rendered,
                        const std::vector<PlacedGlyph>& placed)
{
    GlyphLine glyphs;
    glyphs.Hash = hash;
    glyphs.FontHeight = key.FontHeight;
    glyphs.Style = key.Style;
    glyphs.Color = key.Color;
    glyphs.Flags = key.Flags;
    glyphs.LineHeight = rendered.LineHeight;
    glyphs.BoxWidth = static_cast<int>(rendered.BoxWidth);
    // A line without ink keeps the zero rectangle.
    if (rendered.ImageWidth > 0) {
        glyphs.InkLeft = static_cast<int>(rendered.X);
        glyphs.InkTop = static_cast<int>(rendered.Y);
        glyphs.InkRight = static_cast<int>(rendered.X) + rendered.ImageWidth;
        glyphs.InkBottom = static_cast<int>(rendered.Y) + rendered.ImageHeight;
    }
    glyphs.Glyphs = static_cast<uint32_t>(placed.size());
    glyphs.FamilySize = static_cast<uint32_t>(key.Family.size());
    glyphs.TextSize = static_cast<uint32_t>(key.Text.size());
    const size_t placedBytes = placed.size() * sizeof(PlacedGlyph);
    // One block holds all three parts in the order that Placed, Family and Text read them. The
    // placements come first because they need alignment, which the bytes after them do not.
    glyphs.Data = std::make_unique_for_overwrite<std::byte[]>(placedBytes + key.Family.size() + key.Text.size());
    std::byte* at = glyphs.Data.get();
    // A line of spaces places no glyph: an empty vector's data may be null, which memcpy must not get.
    for (const auto& [bytes, size] : {std::pair<const void*, size_t>{placed.data(), placedBytes},
                                      {key.Family.data(), key.Family.size()}, {key.Text.data(), key.Text.size()}})
        if (size) at = static_cast<std::byte*>(std::memcpy(at, bytes, size)) + size;
    return glyphs;
}

const GlyphLine* GlyphLines::Find(uint64_t hash, const TextKeyView& key)
{
    if (FSlots.empty()) return nullptr;
    // A free slot ends the search. At most 4096 lines share 8192 slots, so one is always found,
    // and the mask wraps from slot 8191 to 0.
    for (size_t i = hash & kSlotMask; FSlots[i]; i = (i + 1) & kSlotMask) {
        GlyphLine& line = FLines[FSlots[i] - 1];
        if (line.Matches(hash, key)) {
            // The returned pointer lasts until an Add that evicts, or Clear.
            line.Use = ++FClock;
            return &line;
        }
    }
    return nullptr;
}

void GlyphLines::Add(GlyphLine line)
{
    // Evicting before the push keeps the count within the reserved capacity, so adding a line does
    // not reallocate. A key already present is not looked for.
    if (FLines.size() >= kMaxLines) EvictOlderHalf();
    if (FSlots.empty()) {
        FSlots.assign(kSlots, 0);
        // Room for all at once: growing by steps would leave the heap holes of the sizes it left behind.
        FLines.reserve(kMaxLines);
    }
    line.Use = ++FClock;
    FLines.push_back(std::move(line));
    Index(FLines.size() - 1);
}

void GlyphLines::Clear()
{
    FLines.clear();
    FLines.shrink_to_fit();
    FSlots.clear();
    FSlots.shrink_to_fit();
}

void GlyphLines::Index(size_t at)
{
    size_t i = FLines[at].Hash & kSlotMask;
    while (FSlots[i]) i = (i + 1) & kSlotMask;
    FSlots[i] = static_cast<uint32_t>(at + 1);
}

void GlyphLines::EvictOlderHalf()
{
    std::vector<uint64_t> uses(FLines.size());
    std::transform(FLines.begin(), FLines.end(), uses.begin(), [](const GlyphLine& l) { return l.Use; });
    const auto middle = uses.begin() + static_cast<ptrdiff_t>(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    // Each stamp comes from a fresh clock tick, so no two are equal: of 4096 lines exactly the
    // 2048 below the median go.
    const uint64_t median = *middle;
    std::erase_if(FLines, [median](const GlyphLine& l) { return l.Use < median; });
    // Erasing shifts the lines that stay, so the old slot numbers are wrong, and freeing single
    // slots could cut a probe chain short. The table is rebuilt whole.
    std::fill(FSlots.begin(), FSlots.end(), 0);
    for (size_t i = 0; i < FLines.size(); ++i) Index(i);
}

} // namespace lustrel::text
