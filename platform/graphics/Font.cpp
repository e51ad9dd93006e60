/*
 * Holds a font's attributes and reports changes to them. A setter ignores a value equal to the
 * present one; otherwise it stores the value and calls Changed, while Assign copies all five
 * attributes and reports once.
 */
#include <lustrel/graphics/Graphics.h>

#include <typeinfo>

namespace lustrel {

void TFont::Assign(const TPersistent* source)
{
    const auto* font = dynamic_cast<const TFont*>(source);
    // A null source or one that is not a font is left to the base class.
    if (!font) return TPersistent::Assign(source);
    if (font == this) return;
    // Paint copies the button's font onto its canvas every time; an identical copy is no change.
    if (FName == font->FName && FHeight == font->FHeight && FColor == font->FColor && FCharset == font->FCharset &&
        FStyle == font->FStyle)
        return;
    FName = font->FName;
    FHeight = font->FHeight;
    FColor = font->FColor;
    FCharset = font->FCharset;
    FStyle = font->FStyle;
    Changed();
}

void TFont::SetName(const std::string& name)
{
    if (name == FName) return;
    FName = name;
    Changed();
}

void TFont::SetHeight(int height)
{
    if (height == FHeight) return;
    FHeight = height;
    Changed();
}

int TFont::Size() const
{
    // Rounded like MulDiv, so that Size and Height convert back and forth.
    const int64_t points = -int64_t{FHeight} * 72;
    // Division truncates toward zero, so half the divisor is added with the sign of the value:
    // height -11 gives (792 + 48) / 96 = 8.
    return static_cast<int>((points + (points < 0 ? -48 : 48)) / 96);
}

void TFont::SetSize(int size)
{
    const int64_t pixels = int64_t{size} * 96;
    // The way back: size 8 gives (768 + 36) / 72 = 11, stored as -11.
    SetHeight(static_cast<int>(-(pixels + (pixels < 0 ? -36 : 36)) / 72));
}

void TFont::SetColor(TColor color)
{
    if (color == FColor) return;
    FColor = color;
    Changed();
}

void TFont::SetCharset(uint8_t charset)
{
    if (charset == FCharset) return;
    FCharset = charset;
    Changed();
}

void TFont::SetStyle(TFontStyles style)
{
    if (style == FStyle) return;
    FStyle = style;
    Changed();
}

void TFont::Changed()
{
    // Raised before the callback, so a handler already sees the new version.
    ++FVersion;
    if (FOnChange) FOnChange(this);
}

} // namespace lustrel
