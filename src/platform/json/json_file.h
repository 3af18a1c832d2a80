// JSON files as pv::Value trees. The one place that talks to the JSON library: scene files,
// prefabs, materials and sprite descriptions all come through here.
#pragma once

#include "platform/core/result.h"
#include "platform/core/value.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace pv {

// Every reader of these trees recurses (conversion, prefab expansion, destruction), so text
// nested thousands of levels deep would run it off the stack; it is refused before it is parsed.
// Real files nest a few dozen levels at most.
constexpr int kMaxJsonDepth = 100;
// The line at which text first opens an array or object deeper than kMaxJsonDepth; 0 if never.
size_t lineNestedTooDeep(std::string_view text);

// Parses text; errors read "<label>: bad JSON: <where and why>". Object members keep file order.
Result<Value> parseJsonText(const std::string& text, const std::string& label);
// Reads and parses a file; an unreadable file is "<label>: cannot read the file".
Result<Value> readJsonFile(const std::filesystem::path& path, const std::string& label);

} // namespace pv
