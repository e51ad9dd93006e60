#pragma once
// Stored gradient texts for tests.

#include <lustrel/CoolGradient.h>

#include <string>

using namespace lustrel;

// A vertical gradient of one colour, so that every face pixel is that colour.
inline std::string FlatGradient(TColor c)
{
    return TCoolGradient::StoredText(false, {{0, c}, {1000, c}});
}
