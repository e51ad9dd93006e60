#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace lustrel;

// Any text either parses or raises ERangeError or EConvertError; drawing whatever was left never
// writes outside the bitmap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TBitmap bitmap;
    bitmap.SetSize(23, 11);
    TCoolGradient gradient;
    try {
        gradient.SetStoredString(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const ERangeError&) {
    } catch (const EConvertError&) {
    }
    gradient.Draw(bitmap.Canvas()->Handle(), -3, 1, 26, 10);
    return 0;
}
