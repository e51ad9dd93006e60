#pragma once
// Pictures compared pixel by pixel.

#include <QImage>

// The pixels that differ between two pictures of one size; -1 when their sizes differ.
inline int Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size()) return -1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) differ += a.pixel(x, y) != b.pixel(x, y);
    return differ;
}
