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
// Scene, prefab, material and sprite files are read whole; the game's largest (the lane scene)
// is under 200 KB, so 16 MB leaves a wide margin and still keeps a hostile file from filling the
// memory before it is parsed.
constexpr size_t kMaxJsonFileBytes = size_t(16) << 20;
// The line at which text first opens an array or object deeper than kMaxJsonDepth; 0 if never.
size_t lineNestedTooDeep(std::string_view text);

// Parses text; errors read "<label>: bad JSON: <where and why>". Object members keep file order.
// Besides what the JSON library refuses, an object that gives a key twice (the library would
// keep one silently) and a NUL byte (where the library stops reading) are errors naming the line.
Result<Value> parseJsonText(const std::string& text, const std::string& label);
// Reads and parses a file of at most kMaxJsonFileBytes (see readFileCapped for the errors).
Result<Value> readJsonFile(const std::filesystem::path& path, const std::string& label);

} // namespace pv
