// A consumer with names of its own that the library's would clash with if they were global: it includes every
// public header, parses a gradient text, draws it on a bitmap and checks two pixels; exit status 0 when both
// are right.
#include <lustrel/Button.h>
#include <lustrel/CoolGradient.h>
#include <lustrel/Lustrel.h>
#include <lustrel/LustrelFrames.h>
#include <lustrel/components/FormReader.h>
#include <lustrel/components/Forms.h>
#include <lustrel/components/Registry.h>
#include <lustrel/components/Resources.h>
#include <lustrel/components/TypInfo.h>
#include <lustrel/graphics/Colors.h>
#include <lustrel/graphics/Gdi.h>
#include <lustrel/graphics/Graphics.h>
#include <lustrel/graphics/Surface.h>
#include <lustrel/system/Classes.h>
#include <lustrel/system/SysUtils.h>
#include <lustrel/windows/Controls.h>
#include <lustrel/windows/ExtCtrls.h>
#include <lustrel/windows/HelperWindows.h>
#include <lustrel/windows/Motion.h>
#include <lustrel/windows/TimerDriver.h>

#include <cstdio>

struct Exception {};
struct Rect {};
struct Point {};
struct Application {};
struct BOOL {};
int TRANSPARENT = 7;
int RGB(int r, int g, int b) { return r + g + b; }
void Register() {}
int WinMain() { return RGB(0, 0, 0) + TRANSPARENT - 7; }

int main()
{
    Register();
    [[maybe_unused]] Exception e;
    [[maybe_unused]] Rect r;
    [[maybe_unused]] Point p;
    [[maybe_unused]] Application a;
    [[maybe_unused]] BOOL b;

    lustrel::TBitmap bitmap;
    bitmap.SetSize(10, 100);
    lustrel::TCoolGradient gradient;
    // Red at the top to blue at the bottom.
    gradient.SetStoredString(lustrel::TCoolGradient::StoredText(false, {{0, 0x0000FF}, {1000, 0xFF0000}}));
    gradient.Draw(bitmap.Canvas()->Handle(), 0, 0, bitmap.Width(), bitmap.Height());

    // Halfway down, 16-bit channels 0xFF00 / 2 = 0x7F80 leave 0x7F in each of red and blue.
    const lustrel::TColor top = bitmap.Canvas()->Pixels(5, 0), middle = bitmap.Canvas()->Pixels(5, 50);
    if (top != lustrel::RGB(255, 0, 0) || middle != lustrel::RGB(127, 0, 127)) {
        std::fprintf(stderr, "embed: unexpected pixels %06X %06X\n", static_cast<unsigned>(top),
                     static_cast<unsigned>(middle));
        return 1;
    }
    return WinMain();
}
