#include "TextCache_p.h"
#include "GlyphCache_p.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QList>
#include <QThread>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace lustrel {

namespace text {

namespace {

constexpr size_t kMaxEntries = 64;
constexpr size_t kMaxCachedPixels = size_t{2} << 20; // over all entries

bool Matches(const RenderedText& entry, uint64_t hash, const TextKeyView& key)
{
    const auto& k = entry.Key;
    return entry.Hash == hash && k.FontHeight == key.FontHeight && k.Style == key.Style && k.Color == key.Color &&
           k.Flags == key.Flags && k.Width == key.Width && k.Height == key.Height && k.Visible == key.Visible &&
           k.Text == key.Text && k.Family == key.Family;
}

class TextCache {
public:
    // The rendering of `key`, from the cache or made now. Valid until the next call; hold the lock meanwhile.
    // A line is first sought rendered on its own, without a rectangle: glyphs are drawn at whole pixels, so
    // wherever its whole ink lands inside the visible span it is the rectangle's rendering shifted, and a
    // rectangle of a new size (a shadow's, every tick) costs no new layout. Clipped placements keep their own.
    PlacedText Get(const TextKeyView& key)
    {
        const TextKeyView alone{key.Family, key.Text,       key.FontHeight, key.Style, key.Color,
                                key.Flags & DT_NOPREFIX, 0, 0,              kAnywhere};
        const uint64_t aloneHash = Hash(alone);
        bool rendered = false;
        if (const GlyphLine* glyphs = FGlyphLines.Find(aloneHash, alone)) {
            const auto [x, y] = BoxOrigin(key, glyphs->BoxWidth, glyphs->LineHeight);
            const Span ink{x + glyphs->InkLeft, y + glyphs->InkTop, x + glyphs->InkRight, y + glyphs->InkBottom};
            if (ink.IsEmpty() || ink.Intersect(key.Visible) == ink) {
                ++FCounters.Hits;
                const int width = glyphs->InkRight - glyphs->InkLeft, height = glyphs->InkBottom - glyphs->InkTop;
                ComposeGlyphs(glyphs->Placed(), glyphs->Glyphs, FPictures, glyphs->InkLeft, glyphs->InkTop, width,
                              height, FSum);
                return {FSum.data(), width, height, x + glyphs->InkLeft, y + glyphs->InkTop, glyphs->LineHeight};
            }
        } else {
            const RenderedText& line = Find(alone, aloneHash, rendered);
            const auto [x, y] = BoxOrigin(key, line.BoxWidth, line.LineHeight);
            const Span ink{x + line.X, y + line.Y, x + line.X + line.ImageWidth, y + line.Y + line.ImageHeight};
            if (ink.IsEmpty() || ink.Intersect(key.Visible) == ink) {
                ++(rendered ? FCounters.Misses : FCounters.Hits);
                return Placed(line, x + line.X, y + line.Y);
            }
        }
        const RenderedText& own = Find(key, Hash(key), rendered);
        ++(rendered ? FCounters.Misses : FCounters.Hits);
        return Placed(own, own.X, own.Y);
    }

    // The advance box of the line `alone` (a key without a rectangle), laid out and kept now if new: a line is
    // mostly measured (for a button's size) just before it is first drawn, and is then drawn from this layout.
    QSize Box(const TextKeyView& alone)
    {
        const uint64_t hash = Hash(alone);
        if (const GlyphLine* glyphs = FGlyphLines.Find(hash, alone)) return {glyphs->BoxWidth, glyphs->LineHeight};
        bool rendered = false;
        const RenderedText& line = Find(alone, hash, rendered);
        return {static_cast<int>(line.BoxWidth), line.LineHeight};
    }

    // Glyph lines and pictures hold fonts, which must not outlive the application object.
    void ClearGlyphs()
    {
        FGlyphLines.Clear();
        FPictures.Clear();
    }

    void Clear()
    {
        ClearGlyphs();
        FEntries.clear();
        FHashes.clear();
        FUses.clear();
        FSpare.reset();
        FUncached.reset();
        FPixels = 0;
        FCounters = {};
    }

    TextCacheCounters Counters() const { return FCounters; }
    std::mutex Mutex;

private:
    static PlacedText Placed(const RenderedText& text, int64_t x, int64_t y)
    {
        return {text.Pixels.data(), text.ImageWidth, text.ImageHeight, x, y, text.LineHeight};
    }

    // A line on its own whose glyphs sum to it becomes a glyph line, and its rendering serves this call only.
    const RenderedText& Find(const TextKeyView& key, uint64_t hash, bool& rendered)
    {
        // The hashes lie side by side: a miss reads them, not every entry.
        for (size_t i = 0; i < FHashes.size(); ++i)
            if (FHashes[i] == hash && Matches(*FEntries[i], hash, key)) {
                FUses[i] = ++FClock;
                return *FEntries[i];
            }
        rendered = true;
        std::unique_ptr<RenderedText> entry = FreshEntry();
        // Glyph pictures hold fonts, and a font belongs to the thread that made it: the application's makes them.
        const bool glyphs = key.Visible == kAnywhere && QThread::currentThread() == qGuiApp->thread();
        QList<QGlyphRun> runs;
        Render(key, *entry, glyphs ? &runs : nullptr);
        entry->Key = {std::string(key.Family), std::string(key.Text), key.FontHeight, key.Style, key.Color,
                      key.Flags, key.Width, key.Height, key.Visible};
        entry->Hash = hash;
        if (!runs.isEmpty() && AddGlyphLine(runs, key, hash, *entry)) {
            FUncached = std::move(entry);
            return *FUncached;
        }
        if (entry->Pixels.size() > kMaxCachedPixels) {
            FUncached = std::move(entry);
            return *FUncached;
        }
        FPixels += entry->Pixels.size();
        FHashes.push_back(hash);
        FUses.push_back(++FClock);
        FEntries.push_back(std::move(entry));
        while (FEntries.size() > kMaxEntries || FPixels > kMaxCachedPixels) EvictOldest();
        return *FEntries.back();
    }

    bool AddGlyphLine(const QList<QGlyphRun>& runs, const TextKeyView& key, uint64_t hash, const RenderedText& line)
    {
        if (FPictures.Full()) ClearGlyphs();
        if (!PlaceGlyphs(runs, key, line, FPictures, FPlaced, FSum)) return false;
        FGlyphLines.Add(MakeGlyphLine(hash, key, line, FPlaced));
        return true;
    }

    // The last entry evicted or used once, its pixels' room kept, or a new one.
    std::unique_ptr<RenderedText> FreshEntry()
    {
        // The last rendering that served one call only is done with: a miss reuses it rather than churn the heap.
        if (!FSpare) FSpare = std::move(FUncached);
        if (!FSpare) return std::make_unique<RenderedText>();
        std::vector<uint32_t> pixels = std::move(FSpare->Pixels);
        pixels.clear();
        *FSpare = RenderedText{};
        FSpare->Pixels = std::move(pixels);
        return std::move(FSpare);
    }

    void EvictOldest()
    {
        // The newest entry is last and never the oldest while others remain; the uses lie side by side.
        const size_t oldest = static_cast<size_t>(std::min_element(FUses.begin(), FUses.end() - 1) - FUses.begin());
        FPixels -= FEntries[oldest]->Pixels.size();
        FSpare = std::move(FEntries[oldest]);
        FEntries.erase(FEntries.begin() + static_cast<ptrdiff_t>(oldest));
        FHashes.erase(FHashes.begin() + static_cast<ptrdiff_t>(oldest));
        FUses.erase(FUses.begin() + static_cast<ptrdiff_t>(oldest));
    }

    std::vector<std::unique_ptr<RenderedText>> FEntries;
    std::vector<uint64_t> FHashes; // FEntries' hashes, in the same order
    std::vector<uint64_t> FUses;   // when each was last used, in the same order
    std::unique_ptr<RenderedText> FSpare;
    std::unique_ptr<RenderedText> FUncached;
    GlyphLines FGlyphLines;
    GlyphPictures FPictures;
    std::vector<PlacedGlyph> FPlaced;
    std::vector<uint32_t> FSum; // a glyph line's picture: composed to be checked, or to be drawn
    size_t FPixels = 0;
    uint64_t FClock = 0;
    TextCacheCounters FCounters;
};

TextCache& Cache()
{
    static TextCache cache;
    return cache;
}

} // namespace

std::mutex& TextCacheMutex()
{
    return Cache().Mutex;
}

PlacedText CachedText(const TextKeyView& key)
{
    return Cache().Get(key);
}

QSize CachedBox(const TextKeyView& alone)
{
    return Cache().Box(alone);
}

void ReleaseGlyphs()
{
    std::lock_guard lock(Cache().Mutex);
    Cache().ClearGlyphs();
}

} // namespace text

using namespace text;

TextCacheCounters TextCacheStatistics()
{
    std::lock_guard lock(Cache().Mutex);
    return Cache().Counters();
}

void ClearTextCache()
{
    std::lock_guard lock(Cache().Mutex);
    Cache().Clear();
}

} // namespace lustrel
