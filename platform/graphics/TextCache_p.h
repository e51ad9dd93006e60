#pragma once
// The process-wide cache of rendered text behind DrawTextA. Platform-internal; open to tests.

#include <cstdint>

namespace lustrel {

struct TextCacheCounters {
    uint64_t Hits = 0;
    uint64_t Misses = 0;
};

TextCacheCounters TextCacheStatistics();
void ClearTextCache();

} // namespace lustrel
