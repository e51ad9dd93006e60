#pragma once
// The button's visual states; each selects one gradient and one frame colour.

#include <cstdint>

namespace lustrel {

enum EButtonState : uint8_t { bsNormal = 0, bsHover = 1, bsDown = 2, bsDisabled = 3, bsFocused = 4 };
constexpr int kButtonStateCount = 5;

} // namespace lustrel
