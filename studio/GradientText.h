#pragma once
// The gradient's stored text from its direction and stops.

#include "Design.h"

#include <string>
#include <vector>

namespace studio {

// A look's stops as the gradient's stored text, written by the gradient itself.
std::string StoredText(bool horizontal, const std::vector<GradientStop>& stops);
inline std::string StoredText(const LookDesign& look) { return StoredText(look.Horizontal, look.Stops); }

} // namespace studio
