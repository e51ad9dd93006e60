#pragma once
// Regions: shapes made of rectangles, as owned handles, for clipping a window's painting and input.

#include <memory>

class QRegion;

namespace lustrel {

struct TRegion;
struct TRegionDeleter {
    void operator()(TRegion* region) const;
};
using HRGN = std::unique_ptr<TRegion, TRegionDeleter>;

HRGN CreateRectRgn(int left, int top, int right, int bottom);
// A rectangle with ellipse-rounded corners; like the window system's, it leaves out its right column and bottom
// row, so callers pass one more than the size they mean.
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
bool PtInRegion(const TRegion* region, int x, int y);
// The same shape for Qt's painting and input; empty for null.
QRegion ToQRegion(const TRegion* region);

} // namespace lustrel
