/*
 * Resolves colour values to plain RGB. A negative value stands for a system colour with its index
 * in the low byte; it is taken from Qt's palette when a role matches and an application exists,
 * and otherwise from a fixed table.
 */
#include <lustrel/graphics/Colors.h>

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <optional>

namespace lustrel {

namespace {

// The classic scheme, as 0xRRGGBB for readability.
constexpr std::array<uint32_t, COLOR_ENDCOLORS + 1> kClassicRgb = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

// Grey text is the one entry taken from the disabled group; an index without a role yields
// nullopt.
std::optional<std::pair<QPalette::ColorGroup, QPalette::ColorRole>> PaletteRole(int index)
{
    using P = QPalette;
    switch (index) {
    case COLOR_WINDOW: return {{P::Active, P::Base}};
    case COLOR_WINDOWTEXT: return {{P::Active, P::WindowText}};
    case COLOR_BTNFACE: return {{P::Active, P::Button}};
    case COLOR_BTNTEXT: return {{P::Active, P::ButtonText}};
    case COLOR_BTNSHADOW: return {{P::Active, P::Mid}};
    case COLOR_BTNHIGHLIGHT: return {{P::Active, P::Light}};
    case COLOR_3DDKSHADOW: return {{P::Active, P::Shadow}};
    case COLOR_3DLIGHT: return {{P::Active, P::Midlight}};
    case COLOR_HIGHLIGHT: return {{P::Active, P::Highlight}};
    case COLOR_HIGHLIGHTTEXT: return {{P::Active, P::HighlightedText}};
    case COLOR_GRAYTEXT: return {{P::Disabled, P::Text}};
    case COLOR_INFOTEXT: return {{P::Active, P::ToolTipText}};
    case COLOR_INFOBK: return {{P::Active, P::ToolTipBase}};
    case COLOR_HOTLIGHT: return {{P::Active, P::Link}};
    default: return std::nullopt;
    }
}

} // namespace

TColor GetSysColor(int index)
{
    // An index out of range gives 0, the same value as black.
    if (index < 0 || index > COLOR_ENDCOLORS) return 0;
    // qGuiApp is null until the application object exists, and the fixed table serves until then.
    if (auto role = PaletteRole(index); role && qGuiApp) {
        QRgb rgb = QGuiApplication::palette().color(role->first, role->second).rgb();
        return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
    }
    uint32_t rgb = kClassicRgb[static_cast<size_t>(index)];
    // The table has red in the high byte, so the channels are passed separately: 0x3399FF gives
    // red 0x33, green 0x99 and blue 0xFF.
    return RGB(rgb >> 16, rgb >> 8, rgb);
}

TColor ColorToRGB(TColor color)
{
    // Resolved on each call, so a later palette change shows up the next time.
    return color < 0 ? GetSysColor(color & 0xFF) : color;
}

} // namespace lustrel
