#pragma once
// Stored gradient texts for tests.

#include <lustrel/graphics/Colors.h>

#include <string>

using namespace lustrel;

// A vertical gradient of one colour, so that every face pixel is that colour.
inline std::string FlatGradient(TColor c)
{
    const std::string bullet = "\xE2\x80\xA2", n = std::to_string(c);
    return "V" + bullet + "2" + bullet + "0" + bullet + n + bullet + "1000" + bullet + n + bullet;
}
