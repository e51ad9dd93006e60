#pragma once
// What runs inside the button core, read by tests alone: the fade's step, the timers (null until the animation
// first ran, unless the core has a timer owner) and the bitmaps each animation keeps while it runs.

#include <lustrel/ButtonCore.h>

namespace lustrel {

struct TButtonCoreProbe {
    static int32_t HoverStep(const TButtonCore& core) { return core.FHoverStep; }
    static const TTimer* HoverTimer(const TButtonCore& core) { return core.FHoverTimer.get(); }
    static const TTimer* ShadowTimer(const TButtonCore& core) { return core.FShadowTimer.get(); }
    static const TBitmap* HoverBitmap(const TButtonCore& core) { return core.FHoverBitmap.get(); }
    static const TBitmap* ShadowBitmap(const TButtonCore& core) { return core.FShadowBitmap.get(); }
};

} // namespace lustrel
