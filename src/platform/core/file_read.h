// Whole-file reads with a size cap. Every file the game reads (assets, session files, the
// shader cache) comes through here, so that a name that turns out to be a FIFO, a device such
// as /dev/zero, a folder or a symlink to one of them is refused at once with a clear error
// instead of blocking the game or reading until memory runs out.
#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace pv {

// Reads path, which must be a regular file (a symlink to one is fine) of at most maxBytes.
// Opened without blocking, so a FIFO never waits for a writer. label names the file in errors:
// "<label>: not a regular file (a FIFO)", "<label>: 70000000 bytes; at most 67108864",
// "<label>: cannot read the file (No such file or directory)".
Result<std::string> readFileCapped(const std::filesystem::path& path, size_t maxBytes,
                                   const std::string& label);

} // namespace pv
