/*
 * Builds regions as lists of disjoint, non-empty rectangles, converts them to QRegion and tests
 * points against them. Rectangles are half open: the left and top edges belong to them, the right
 * and bottom edges do not. A region without rectangles is valid and holds no point, and a null one
 * is treated the same way.
 */
#include "Regions_p.h"

#include <algorithm>
#include <cmath>

namespace lustrel {

void TRegionDeleter::operator()(TRegion* region) const
{
    delete region;
}

QRegion ToQRegion(const TRegion& region)
{
    QRegion result;
    for (const TRect& r : region.Rects) result += QRect(r.Left, r.Top, r.Width(), r.Height());
    return result;
}

QRegion ToQRegion(const TRegion* region)
{
    return region ? ToQRegion(*region) : QRegion();
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    HRGN region(new TRegion);
    const TRect r = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    if (!r.IsEmpty()) region->Rects.push_back(r);
    return region;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    HRGN region(new TRegion);
    // The far edges lose one pixel: corners 0 and 10 cover pixels 0 to 8.
    const TRect r = Rect(std::min(left, right), std::min(top, bottom), std::max(left, right) - 1,
                         std::max(top, bottom) - 1);
    if (r.IsEmpty()) return region;
    const double rx = std::clamp(std::abs(ellipseWidth) / 2.0, 0.0, r.Width() / 2.0);
    const double ry = std::clamp(std::abs(ellipseHeight) / 2.0, 0.0, r.Height() / 2.0);
    const int cornerRows = static_cast<int>(std::ceil(ry));
    // Each corner row is cut by where the ellipse crosses the middle of that row.
    auto inset = [&](int row) {
        if (row >= cornerRows || ry <= 0) return 0;
        const double dy = (ry - row - 0.5) / ry;
        // With rx = ry = 4, row 0 has dy = 0.875 and 4 - 4 * 0.484 = 2.06, which rounds up to a
        // cut of 3; rows 1 to 3 are cut by 1. The 1e-9 keeps rounding noise from pushing a whole
        // number up by one.
        return static_cast<int>(std::ceil(rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy)) - 1e-9));
    };
    // Rows cut alike make one band: the straight middle is a single rectangle, which keeps a hit test short.
    for (int y = r.Top; y < r.Bottom; ++y) {
        // Counting from the nearer edge makes the bottom corners mirror the top ones.
        const int fromEdge = std::min(y - r.Top, r.Bottom - 1 - y);
        const int cut = inset(fromEdge);
        if (r.Left + cut >= r.Right - cut) continue;
        TRect* last = region->Rects.empty() ? nullptr : &region->Rects.back();
        if (last && last->Bottom == y && last->Left == r.Left + cut && last->Right == r.Right - cut)
            last->Bottom = y + 1;
        else region->Rects.push_back(Rect(r.Left + cut, y, r.Right - cut, y + 1));
    }
    return region;
}

bool PtInRegion(const TRegion* region, int x, int y)
{
    if (!region) return false;
    return std::any_of(region->Rects.begin(), region->Rects.end(), [&](const TRect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
    });
}

} // namespace lustrel
