// JSON files as pv::Value trees. The one place that talks to the JSON library: scene files,
// prefabs, materials and sprite descriptions all come through here.
#pragma once

#include "platform/core/result.h"
#include "platform/core/value.h"

#include <filesystem>
#include <string>

namespace pv {

// Parses text; errors read "<label>: bad JSON: <where and why>". Object members keep file order.
Result<Value> parseJsonText(const std::string& text, const std::string& label);
// Reads and parses a file; an unreadable file is "<label>: cannot read the file".
Result<Value> readJsonFile(const std::filesystem::path& path, const std::string& label);

} // namespace pv
