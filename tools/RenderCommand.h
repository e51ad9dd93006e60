#pragma once
// lustrel-render's command line over the render stage (Render.h).

#include "Render.h"

#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The command line tool: 0 on success, 2 for bad arguments or input, 1 when the output cannot be written.
// --describe prints Describe's JSON on standard output.
// A picture over `maxPicturePixels` device pixels is bad input.
int Main(const std::vector<std::string>& arguments, int64_t maxPicturePixels = kMaxPicturePixels);

} // namespace render
