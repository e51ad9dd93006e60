#pragma once
// The curves of the button's two animations, as pure functions of a step and a size.

#include <lustrel/graphics/Gdi.h>

#include <cstdint>

namespace lustrel {

enum EHoverStyle : uint8_t { hsBlend = 0, hsStretch = 1 };
enum EEffectStyle : uint8_t { esPerspective = 0, esRevers = 1, esZoom = 2, esSine = 3 };

// The animations' cadence, read by the core's timers and by everything that steps or shows them by hand.
// Both animations tick on one interval. The fade blends at steps 0, 5, ..., 85 and its last tick, at step 90,
// shows the hover look whole. The click shadow starts at step 100, shows steps 95 down to 5, and one tick more
// ends it.
constexpr int kAnimationInterval = 10; // ms
constexpr int32_t kHoverStepSize = 5;
constexpr int32_t kHoverEndStep = 90;
constexpr int kHoverTicks = kHoverEndStep / kHoverStepSize + 1; // 19
constexpr int32_t kShadowStepSize = 5;
constexpr int32_t kShadowStartStep = 100;
constexpr int32_t kShadowLastStep = 5;
constexpr int kShadowFrames = (kShadowStartStep - kShadowLastStep) / kShadowStepSize; // 19
constexpr int kShadowTicks = kShadowFrames + 1;                                        // 20

// One blending tick of the hover fade, from the step before the tick (0, 5, ..., 85): where the hover look is
// drawn on a width x height control, and with which opacity.
struct THoverFrame {
    TRect Destination;
    uint8_t Opacity;
};
THoverFrame HoverFrame(EHoverStyle style, int32_t step, int width, int height);

// The hsStretch inset of one side: (1 - step / 85) x half, with 1/85, the product and the difference in 64-bit
// significand precision, the factor stored as a double, then truncated. For steps 0..85.
int32_t StretchInset(int32_t step, int32_t half);
// The same integers computed without extended floating point, for platforms that lack it.
int32_t StretchInsetEmulated(int32_t step, int32_t half);

// One tick of the click shadow for step a (95, 90, ..., 5): the window's opacity and the margins added on the
// left and right (Dx) and at the top and bottom (Dy) of a width x height button.
struct TShadowFrame {
    int32_t Alpha;
    int32_t Dx;
    int32_t Dy;
};
TShadowFrame ShadowFrame(EEffectStyle style, int32_t a, int width, int height);

} // namespace lustrel
