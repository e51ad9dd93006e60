#include "GradientText.h"

namespace studio {

std::string StoredText(bool horizontal, const std::vector<GradientStop>& stops)
{
    const std::string bullet = "\xE2\x80\xA2";
    std::string text = (horizontal ? "H" : "V") + bullet + std::to_string(stops.size()) + bullet;
    for (const GradientStop& stop : stops)
        text += std::to_string(stop.Position) + bullet + std::to_string(stop.Color) + bullet;
    return text;
}

} // namespace studio
