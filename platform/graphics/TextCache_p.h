#pragma once
// The process-wide cache of rendered text behind DrawTextA: the last lines rendered as pictures of their own, and
// the lines that the glyph cache (GlyphCache_p.h) holds as where their glyphs go. Platform-internal; open to tests.

#include "Text_p.h"

#include <QSize>

#include <cstdint>
#include <mutex>

namespace lustrel {

struct TextCacheCounters {
    uint64_t Hits = 0;
    uint64_t Misses = 0;
};

TextCacheCounters TextCacheStatistics();
void ClearTextCache();

namespace text {

// The picture of a line and where it goes, relative to the rectangle.
struct PlacedText {
    const uint32_t* Pixels = nullptr; // premultiplied, Width x Height
    int Width = 0, Height = 0;
    int64_t X = 0, Y = 0;
    int LineHeight = 0;
};

// Held across a call below and the use of what it gives, and while the scratch font is used.
std::mutex& TextCacheMutex();
// The picture of `key`, from the cache or rendered now; valid until the next call.
PlacedText CachedText(const TextKeyView& key);
// The advance box of the line `alone` (a key without a rectangle), laid out and kept now if new.
QSize CachedBox(const TextKeyView& alone);
// Glyph lines and pictures hold fonts, which must not outlive the application object. Takes the lock itself.
void ReleaseGlyphs();

} // namespace text

} // namespace lustrel
