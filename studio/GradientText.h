#pragma once
// The gradient's stored text from its direction and stops.

#include "Design.h"

#include <string>
#include <vector>

namespace studio {

// "V•2•0•255•1000•65280•": direction, count, then position and colour of each stop, each field ended by U+2022.
// To be replaced by TCoolGradient::StoredText, the one writer of this text, once it lands.
std::string StoredText(bool horizontal, const std::vector<GradientStop>& stops);
inline std::string StoredText(const LookDesign& look) { return StoredText(look.Horizontal, look.Stops); }

} // namespace studio
