#pragma once
// A design shown on a live lustrel::Button: the studio's previews and its interactive button, and the
// stop-change benchmark, go through this one function.

#include "Design.h"

namespace lustrel {
class Button;
}

namespace studio {

// The button takes the design's caption, font, colours, icon, size and drawing options; with `allLooks` each
// look is its own, else every look shows `look` (a preview that holds one look whatever its state).
void ShowDesign(lustrel::Button& button, const ButtonDesign& design, EButtonState look, bool allLooks);

} // namespace studio
