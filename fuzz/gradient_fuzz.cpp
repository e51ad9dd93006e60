#include <lustrel/CoolGradient.h>
#include <lustrel/graphics/Graphics.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace lustrel;

// Any text either parses or raises ERangeError or EConvertError, and Check refuses it in one line exactly
// when the parse fails; drawing whatever was left never writes outside the bitmap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TBitmap bitmap;
    bitmap.SetSize(23, 11);
    TCoolGradient gradient;
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool accepted = true;
    try {
        gradient.SetStoredString(text);
    } catch (const ERangeError&) {
        accepted = false;
    } catch (const EConvertError&) {
        accepted = false;
    }
    const std::string message = TCoolGradient::Check(text);
    if (message.empty() != accepted || message.find('\n') != std::string::npos) __builtin_trap();
    gradient.Draw(bitmap.Canvas()->Handle(), -3, 1, 26, 10);
    return 0;
}
