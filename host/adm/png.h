// A minimal PNG writer for screenshots of the dialogs: 8-bit RGB, stored
// (uncompressed) deflate blocks. Enough for any image viewer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// `rgb` holds height rows of width pixels, three bytes each, top row first.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgb);

}  // namespace host
