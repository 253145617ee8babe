// PNG encoding of a rendered frame, straight from what glReadPixels returns.
#pragma once

#include <cstdint>
#include <string>

namespace bg {

// Appends to `png` an RGB image of `rgba` (width * height pixels of 4 bytes, rows bottom up as
// GL reads them; alpha dropped: a frame has no holes). False when zlib fails.
bool EncodeFramePng(const uint8_t* rgba, int width, int height, std::string& png);

}  // namespace bg
