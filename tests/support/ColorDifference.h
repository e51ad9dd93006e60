#pragma once
// How different two colours look: the CIEDE2000 colour difference of sRGB colours (D65), about 1 where a viewer
// just tells them apart side by side and 5 or more where a change reads at a glance. Written from the formula
// (Sharma, Wu and Dalal's notes on it), apart from the kit's colour code, so that a test checks the kit against it.

#include <QColor>
#include <QImage>

#include <cmath>
#include <numbers>

namespace colour {

struct Lab {
    double L, a, b;
};

inline Lab LabOf(const QColor& color)
{
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = color.toRgb();
    const double r = linear(rgb.redF()), g = linear(rgb.greenF()), b = linear(rgb.blueF());
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

inline double Ciede2000(const Lab& c1, const Lab& c2)
{
    auto rad = [](double degrees) { return degrees * std::numbers::pi / 180; };
    auto deg = [](double radians) { return radians * 180 / std::numbers::pi; };
    const double cBar = (std::hypot(c1.a, c1.b) + std::hypot(c2.a, c2.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cBar, 7) / (std::pow(cBar, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * c1.a, a2 = (1 + g) * c2.a;
    const double C1 = std::hypot(a1, c1.b), C2 = std::hypot(a2, c2.b);
    auto hue = [&](double a, double b) {
        if (a == 0 && b == 0) return 0.0;
        const double h = deg(std::atan2(b, a));
        return h < 0 ? h + 360 : h;
    };
    const double h1 = hue(a1, c1.b), h2 = hue(a2, c2.b);
    const double dL = c2.L - c1.L, dC = C2 - C1;
    double dh = 0;
    if (C1 * C2 != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2 * std::sqrt(C1 * C2) * std::sin(rad(dh / 2));
    const double lBar = (c1.L + c2.L) / 2, CBar = (C1 + C2) / 2;
    double hBar = h1 + h2;
    if (C1 * C2 != 0) {
        if (std::abs(h1 - h2) <= 180) hBar /= 2;
        else hBar = h1 + h2 < 360 ? (hBar + 360) / 2 : (hBar - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(rad(hBar - 30)) + 0.24 * std::cos(rad(2 * hBar)) +
                     0.32 * std::cos(rad(3 * hBar + 6)) - 0.20 * std::cos(rad(4 * hBar - 63));
    const double dTheta = 30 * std::exp(-std::pow((hBar - 275) / 25, 2));
    const double rC = 2 * std::sqrt(std::pow(CBar, 7) / (std::pow(CBar, 7) + std::pow(25.0, 7)));
    const double sL = 1 + 0.015 * std::pow(lBar - 50, 2) / std::sqrt(20 + std::pow(lBar - 50, 2));
    const double sC = 1 + 0.045 * CBar, sH = 1 + 0.015 * CBar * t;
    const double rT = -std::sin(rad(2 * dTheta)) * rC;
    return std::sqrt(std::pow(dL / sL, 2) + std::pow(dC / sC, 2) + std::pow(dH / sH, 2) +
                     rT * (dC / sC) * (dH / sH));
}

inline double Ciede2000(const QColor& first, const QColor& second)
{
    return Ciede2000(LabOf(first), LabOf(second));
}

// The mean colour of a picture, leaving out the `corner` × `corner` squares a round mask may cut away.
inline QColor MeanColor(const QImage& image, int corner = 3)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inCorner = (x < corner || x >= image.width() - corner) &&
                                  (y < corner || y >= image.height() - corner);
            if (inCorner) continue;
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return n ? QColor(int(std::lround(r / n)), int(std::lround(g / n)), int(std::lround(b / n))) : QColor();
}

} // namespace colour
