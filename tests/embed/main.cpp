// Parses a gradient text, draws it on a bitmap and checks two pixels: exit status 0 when both are right.
#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <cstdio>

int main()
{
    TBitmap bitmap;
    bitmap.SetSize(10, 100);
    TCoolGradient gradient;
    // Red at the top to blue at the bottom; U+2022 separates the fields.
    gradient.SetStoredString("V\u2022" "2\u2022" "0\u2022" "255\u2022" "1000\u2022" "16711680\u2022");
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, bitmap.Width(), bitmap.Height());

    // Halfway down, 16-bit channels 0xFF00 / 2 = 0x7F80 leave 0x7F in each of red and blue.
    const TColor top = bitmap.Canvas()->Pixels(5, 0), middle = bitmap.Canvas()->Pixels(5, 50);
    if (top != RGB(255, 0, 0) || middle != RGB(127, 0, 127)) {
        std::fprintf(stderr, "embed: unexpected pixels %06X %06X\n", static_cast<unsigned>(top),
                     static_cast<unsigned>(middle));
        return 1;
    }
    return 0;
}
