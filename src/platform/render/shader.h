// Shader: a GLSL program from assets/shaders/<name>.vert and <name>.frag. The files carry no
// #version line; the renderer puts "#version 330 core" (desktop GL) or "#version 300 es" (a GL ES
// context, as on a phone) in front, so the sources stick to the common subset. A line
// #include "lights.glsl" takes in a shared piece from the same folder. The texture properties a
// material can set are the sampler2D uniforms the sources declare, known without a GL context.
//
// Variants: sources that test KEY_LIGHT_PASS, WITH_KEY_LIGHT, VERTEX_LIT or WITH_PICTURE (#ifdef)
// are built again with it defined, for the renderer's pass that adds the key light where it
// reaches, for small items wholly in its reach that take it in their own draw instead, for passes
// that light per vertex (the pixel-light count at 0), and for materials with a main texture where
// the sources draw without one otherwise (the sky). Sources that test STATIC_LIT light surfaces
// that never move by the main light and the ambient per vertex; with WITH_KEY_LIGHT as well,
// they add the key light per pixel in the same draw. A software renderer runs both sides of every
// branch, so what a pass does not need is left out of its program rather than skipped in it.
#pragma once

#include "platform/core/result.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pv {

class Engine;

enum class ShaderVariant {
    Base = 0,
    KeyLightPass = 1,
    VertexLit = 2,
    WithKeyLight = 3,
    Picture = 4,
    StaticLit = 5,
    StaticWithKeyLight = 6
};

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

    // Builds the program in the current context, in the context's language; the error names the
    // file and quotes the compiler. es = true only checks that the "#version 300 es" build
    // compiles and links (Mesa's desktop contexts take both languages).
    Result<void> compile(bool es = false, ShaderVariant variant = ShaderVariant::Base);
    bool hasVariant(ShaderVariant v) const;
    // The program, compiling first when needed; 0 when it does not compile (logged once).
    unsigned program(ShaderVariant variant = ShaderVariant::Base);
    // Uniform location by name, cached; -1 when the program has none.
    int uniform(const std::string& name, ShaderVariant variant = ShaderVariant::Base);

    // The version header and the common prelude placed before every source.
    static std::string header(bool es, bool fragment, ShaderVariant variant = ShaderVariant::Base);

private:
    struct Program {
        unsigned id = 0;
        uint32_t glGeneration = 0;
        bool failed = false;
        std::unordered_map<std::string, int> uniforms;
    };
    Shader() = default;
    void release(Program& p);
    Result<unsigned> link(const std::string& vertex, const std::string& fragment) const;

    std::string label_;
    std::string vertex_;
    std::string fragment_;
    std::vector<std::string> samplers_;
    std::vector<std::string> floats_;
    std::vector<std::string> vectors_;
    static constexpr int kVariants = 7;
    // The names each variant defines in its sources, separated by spaces (ShaderVariant order;
    // the base defines none). A variant exists when the sources test every one of its names.
    static constexpr const char* kVariantDefines[kVariants] = {
        nullptr,      "KEY_LIGHT_PASS",           "VERTEX_LIT", "WITH_KEY_LIGHT", "WITH_PICTURE",
        "STATIC_LIT", "STATIC_LIT WITH_KEY_LIGHT"};
    bool variants_[kVariants] = {true, false, false, false, false, false, false};
    Program programs_[kVariants];
};

} // namespace pv
