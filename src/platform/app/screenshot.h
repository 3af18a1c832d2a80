// PNG writing for screenshots and picture tests.
#pragma once

#include "platform/core/result.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pv {

// rgba: width * height * 4 bytes, rows from the top.
Result<void> writePng(const std::string& file, int width, int height, const std::vector<uint8_t>& rgba);

} // namespace pv
