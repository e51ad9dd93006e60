#include <lustrel/ButtonTheme.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace lustrel;

// Any text either reads to a theme or raises EThemeError with a one-line message that names its line; a theme
// read writes a file that reads back to it, and writing that again gives the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TButtonTheme theme;
    try {
        theme = ReadTheme(text);
    } catch (const EThemeError& error) {
        const std::string& message = error.Message();
        if (message.find('\n') != std::string::npos) __builtin_trap();
        if (size <= kMaxThemeBytes && message.rfind("line ", 0) != 0) __builtin_trap();
        return 0;
    }
    const std::string written = WriteTheme(theme);
    const TButtonTheme read = ReadTheme(written);
    if (!(read == theme) || WriteTheme(read) != written) __builtin_trap();
    return 0;
}
