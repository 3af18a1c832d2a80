// Material: a shader with its values — colour, main texture (property "_MainTex") with scale and
// offset, other named texture properties (such as "_ReflectionTex"), floats and vectors, blending
// and face culling. Renderers share materials; MeshRenderer::material() makes a per-renderer copy.
//
// Scene files give a material as a resource path ("materials/lane", a JSON file) or inline:
//   {"shader": "standard", "colour": "#ffffff", "mainTexture": "textures/wood",
//    "mainTextureScale": [1, 4], "textures": {"_DetailTex": "textures/noise"},
//    "floats": {"_Glossiness": 0.4}, "vectors": {"_SkyTop": [0.2, 0.4, 0.9, 1]},
//    "blend": "opaque" | "alpha" | "additive", "cull": "back" | "front" | "off", "queue": 2000}
#pragma once

#include "platform/base/math.h"
#include "platform/core/result.h"
#include "platform/core/value_traits.h"

#include <map>
#include <memory>
#include <string>

namespace pv {

class Engine;
class Shader;
class Texture;
class RenderTexture;
class Resources;

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Front, Off };

class Material {
public:
    static constexpr const char* kMainTex = "_MainTex";

    static std::shared_ptr<Material> create(std::shared_ptr<Shader> shader);
    // Resource path of a material file (JSON, the inline form above).
    static Result<std::shared_ptr<Material>> loadResource(Engine& engine, const std::string& path);
    // label names the material in messages.
    static Result<std::shared_ptr<Material>> fromValue(const Value& v, Engine& engine,
                                                       const std::string& label);

    // A copy with the same shader and values, changed independently afterwards.
    std::shared_ptr<Material> clone() const;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void setShader(std::shared_ptr<Shader> s) { shader_ = std::move(s); }

    Vec4 colour() const { return colour_; }
    void setColour(Vec4 c) { colour_ = c; }

    // The shader declares a texture property of this name.
    bool hasProperty(const std::string& name) const;

    std::shared_ptr<Texture> mainTexture() const { return texture(kMainTex); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTex, std::move(t)); }
    Vec2 mainTextureScale() const { return mainScale_; }
    void setMainTextureScale(Vec2 s) { mainScale_ = s; }
    Vec2 mainTextureOffset() const { return mainOffset_; }
    void setMainTextureOffset(Vec2 o) { mainOffset_ = o; }

    // A texture property holds a picture or a render texture (setting one clears the other).
    void setTexture(const std::string& name, std::shared_ptr<Texture> t);
    void setTexture(const std::string& name, std::shared_ptr<RenderTexture> t);
    std::shared_ptr<Texture> texture(const std::string& name) const;
    std::shared_ptr<RenderTexture> renderTexture(const std::string& name) const;

    void setFloat(const std::string& name, float f) { floats_[name] = f; }
    float getFloat(const std::string& name, float fallback = 0) const;
    void setVector(const std::string& name, Vec4 v) { vectors_[name] = v; }
    Vec4 getVector(const std::string& name, Vec4 fallback = Vec4(0)) const;

    BlendMode blend() const { return blend_; }
    void setBlend(BlendMode b) { blend_ = b; }
    CullMode cull() const { return cull_; }
    void setCull(CullMode c) { cull_ = c; }
    // Draw order: below 2500 opaque (front to back as listed), from 2500 transparent (back to front).
    int queue() const { return queue_ >= 0 ? queue_ : (blend_ == BlendMode::Opaque ? 2000 : 3000); }
    void setQueue(int q) { queue_ = q; }

    struct Slot {
        std::shared_ptr<Texture> texture;
        std::shared_ptr<RenderTexture> renderTexture;
    };
    const std::map<std::string, Slot>& textures() const { return textures_; }
    // Has its pictures decoded ahead, for a renderer about to draw it.
    void decodeTexturesSoon(Resources& resources) const;
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Vec4>& vectors() const { return vectors_; }

private:
    Material() = default;

    std::string name_;
    std::shared_ptr<Shader> shader_;
    Vec4 colour_{1};
    Vec2 mainScale_{1};
    Vec2 mainOffset_{0};
    std::map<std::string, Slot> textures_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4> vectors_;
    BlendMode blend_ = BlendMode::Opaque;
    CullMode cull_ = CullMode::Back;
    int queue_ = -1;
};

template <>
struct ValueTraits<std::shared_ptr<Material>> {
    static Result<void> read(std::shared_ptr<Material>& out, const Value& v, LoadContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return {};
        }
        if (v.isString()) {
            auto r = loadResourceFor<Material>(ctx.engine(), v.asString());
            if (!r) return makeError(r.error());
            out = *r;
            return {};
        }
        auto r = Material::fromValue(v, ctx.engine(), "inline material");
        if (!r) return makeError(r.error());
        out = *r;
        return {};
    }
    static Value write(const std::shared_ptr<Material>&) { return Value(); }
};

} // namespace pv
