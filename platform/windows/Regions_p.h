#pragma once
// What a region holds, and the same shape for Qt. Platform-internal.

#include <lustrel/graphics/Gdi.h>
#include <lustrel/windows/Regions.h>

#include <QRegion>

#include <vector>

namespace lustrel {

struct TRegion {
    std::vector<TRect> Rects; // disjoint
};

QRegion ToQRegion(const TRegion& region);

} // namespace lustrel
