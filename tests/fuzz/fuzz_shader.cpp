// Shader sources before the driver: include expansion and the uniform scanner. The input is a
// stage's source, optionally followed by pieces it may include, each after a line "#piece": the
// first is p1.glsl, the next p2.glsl, and so on. Any text expands or is an error that says why.
#include "platform/render/shader.h"
#include "platform/render/shader_source.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string marker = "\n#piece\n";
    std::map<std::string, std::string> pieces;
    size_t end = input.find(marker);
    const std::string stage = input.substr(0, end);
    for (int n = 1; end != std::string::npos && n <= 8; ++n) {
        size_t start = end + marker.size();
        end = input.find(marker, start);
        pieces["p" + std::to_string(n) + ".glsl"] =
            input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    auto expanded = pv::shader_source::expand(stage, "shaders/fuzz.frag", [&](const std::string& name) {
        auto it = pieces.find(name);
        if (it == pieces.end())
            return pv::Result<std::string>(pv::makeError("include \"" + name + "\" not found"));
        return pv::Result<std::string>(it->second);
    });
    if (!expanded) {
        if (expanded.error().empty()) std::abort();
        return 0;
    }
    if (expanded->size() > pv::shader_source::kMaxExpandedBytes + pv::shader_source::kMaxLineBytes + 64)
        std::abort();
    // The declarations a material can set, as the loader finds them (no GL context here).
    auto shader = pv::Shader::fromSource("fuzz", *expanded, stage);
    for (const std::string& name : shader->floatProperties())
        if (name.empty() || name[0] != '_') std::abort();
    return 0;
}
