// Shader: a GLSL program from assets/shaders/<name>.vert and <name>.frag. The files carry no
// #version line; the renderer puts "#version 330 core" (desktop) or "#version 300 es" (Android)
// in front, so the sources stick to the common subset. The texture properties a material can set
// are the sampler2D uniforms the sources declare, known without a GL context.
#pragma once

#include "platform/core/result.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pv {

class Engine;

class Shader {
public:
    // "standard" → shaders/standard.vert + shaders/standard.frag. Compiled now when a GL context
    // is current (so a broken shader is reported at load), else on first use.
    static Result<std::shared_ptr<Shader>> loadResource(Engine& engine, const std::string& name);
    // label names the sources in messages (a file name without extension).
    static std::shared_ptr<Shader> fromSource(std::string label, std::string vertex, std::string fragment);

    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& label() const { return label_; }
    const std::vector<std::string>& textureProperties() const { return samplers_; }
    bool hasTextureProperty(const std::string& name) const;
    // Material values the sources declare: "uniform float _Name;" and "uniform vec4 _Name;".
    const std::vector<std::string>& floatProperties() const { return floats_; }
    const std::vector<std::string>& vectorProperties() const { return vectors_; }

    // Builds the program in the current context; the error names the file and quotes the compiler.
    // es = true uses the "#version 300 es" header (for checking the Android path).
    Result<void> compile(bool es = false);
    // The program, compiling first when needed; 0 when it does not compile (logged once).
    unsigned program();
    // Uniform location by name, cached; -1 when the program has none.
    int uniform(const std::string& name);

    // The version header and the common prelude placed before every source.
    static std::string header(bool es, bool fragment);

private:
    Shader() = default;
    void release();

    std::string label_;
    std::string vertex_;
    std::string fragment_;
    std::vector<std::string> samplers_;
    std::vector<std::string> floats_;
    std::vector<std::string> vectors_;
    unsigned program_ = 0;
    uint32_t glGeneration_ = 0;
    bool failed_ = false;
    std::unordered_map<std::string, int> uniforms_;
};

} // namespace pv
