/*
 * Copies the stops, in the order given, into the library's own type and lets TCoolGradient write
 * the text.
 */
#include "GradientText.h"

#include <lustrel/CoolGradient.h>

namespace studio {

std::string StoredText(bool horizontal, const std::vector<GradientStop>& stops)
{
    std::vector<lustrel::TGradientStop> written;
    written.reserve(stops.size());
    for (const GradientStop& stop : stops) written.push_back({stop.Position, stop.Color});
    return lustrel::TCoolGradient::StoredText(horizontal, written);
}

} // namespace studio
