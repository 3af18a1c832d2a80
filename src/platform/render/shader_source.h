// Shader sources before they reach the driver: #include expansion and the uniform declarations
// a material can set, read with a plain scanner (no regular expressions: std::regex recurses per
// character and a long line runs it off the stack), within limits that keep a hostile file from
// stalling the game in the loader or in the driver's compiler.
#pragma once

#include "platform/core/result.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::shader_source {

// The game's shader files are at most a few KB with lines under 120 characters, include at most
// two pieces and are under 10 KB once expanded; these limits leave a margin of 25 or more.
// Mesa takes seconds for a few hundred KB of source, minutes for megabytes.
constexpr size_t kMaxFileBytes = 256 * 1024;     // one file as read
constexpr size_t kMaxLineBytes = 4096;           // one line
constexpr size_t kMaxExpandedBytes = 256 * 1024; // one stage with everything it includes
constexpr int kMaxIncludeDepth = 4;              // an include inside an include ...
constexpr int kMaxIncludes = 64;                 // include lines expanded for one stage

// Gives the text of an included piece by the name on the #include line; the error names it.
using IncludeReader = std::function<Result<std::string>(const std::string& name)>;

// Replaces each line #include "name" with the piece (nested up to kMaxIncludeDepth); #line
// directives keep the compiler's line numbers those of the file it reports. file names the text
// in errors ("shaders/standard.frag:12: include \"x.glsl\" not found").
Result<std::string> expand(std::string_view text, const std::string& file, const IncludeReader& read);

// Names declared as "uniform [lowp|mediump|highp] TYPE NAME;" in source, in order, without
// repeats; with underscoreOnly only names that start with '_' (material values).
void findUniforms(std::string_view source, std::string_view type, bool underscoreOnly,
                  std::vector<std::string>& out);

} // namespace pv::shader_source
