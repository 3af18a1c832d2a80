/*
 * Builds materials from scene values and stores their textures, floats and vectors by name. A
 * resource path goes through loadResource, which reads the JSON file and hands it to fromValue; an
 * inline object goes to fromValue directly. There the shader is loaded first, because create needs
 * it, and the remaining fields are then applied to the new material one by one. The first bad
 * field ends the load with an error, so a half-filled material is not returned.
 */
#include "platform/render/material.h"

#include "platform/core/engine.h"
#include "platform/json/json_file.h"
#include "platform/render/render_texture.h"
#include "platform/render/shader.h"
#include "platform/render/texture.h"

#include <fstream>
#include <sstream>

namespace pv {

namespace {

Result<std::shared_ptr<Texture>> loadTexture(Engine& engine, const Value& v, const std::string& what) {
    if (!v.isString()) return makeError(what + ": expected a texture path");
    auto t = loadResourceFor<Texture>(engine, v.asString());
    if (!t) return makeError(what + ": " + t.error());
    return *t;
}

} // namespace

std::shared_ptr<Material> Material::create(std::shared_ptr<Shader> shader) {
    std::shared_ptr<Material> m(new Material());
    m->shader_ = std::move(shader);
    return m;
}

// Copies the maps and values, but the shader and textures are shared pointers: replacing a texture
// in the copy leaves the original alone, while until then both refer to the same picture.
std::shared_ptr<Material> Material::clone() const {
    std::shared_ptr<Material> m(new Material(*this));
    return m;
}

// Asks the shader, not the textures_ map: a texture can be set under a name for which this is
// false, and without a shader the answer is false.
bool Material::hasProperty(const std::string& name) const {
    return shader_ && shader_->hasTextureProperty(name);
}

void Material::setTexture(const std::string& name, std::shared_ptr<Texture> t) {
    textures_[name] = Slot{std::move(t), nullptr};
}

void Material::setTexture(const std::string& name, std::shared_ptr<RenderTexture> t) {
    textures_[name] = Slot{nullptr, std::move(t)};
}

// Null means either that nothing is set under the name or that the slot holds a render texture;
// renderTexture() mirrors this.
std::shared_ptr<Texture> Material::texture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.texture;
}

std::shared_ptr<RenderTexture> Material::renderTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second.renderTexture;
}

float Material::getFloat(const std::string& name, float fallback) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? fallback : it->second;
}

Vec4 Material::getVector(const std::string& name, Vec4 fallback) const {
    auto it = vectors_.find(name);
    return it == vectors_.end() ? fallback : it->second;
}

Result<std::shared_ptr<Material>> Material::fromValue(const Value& v, Engine& engine,
                                                      const std::string& label) {
    if (!v.isObject()) return makeError(label + ": expected a material object or path");
    auto fail = [&](const std::string& field, const std::string& why) {
        return makeError(label + ": field '" + field + "': " + why);
    };
    std::string shaderName = "standard";
    if (const Value* s = v.find("shader")) {
        if (!s->isString()) return fail("shader", "expected a shader name");
        shaderName = s->asString();
    }
    auto shader = loadResourceFor<Shader>(engine, shaderName);
    if (!shader) return fail("shader", shader.error());
    auto m = create(*shader);
    // The label serves as the name until a "name" field replaces it; errors keep using the label
    // either way.
    m->name_ = label;
    for (const auto& [key, val] : v.asObject()) {
        if (key == "shader") continue;
        if (key == "name") {
            if (!val.isString()) return fail(key, "expected a string");
            m->name_ = val.asString();
        } else if (key == "colour" || key == "color") {
            // Both spellings write the same member, so if an object has both, the one visited last
            // wins.
            auto r = readColour(m->colour_, val);
            if (!r) return fail(key, r.error());
        } else if (key == "mainTexture") {
            auto t = loadTexture(engine, val, key);
            // Not through fail(): loadTexture has already put the field name in the message.
            if (!t) return makeError(label + ": " + t.error());
            m->setMainTexture(*t);
        } else if (key == "mainTextureScale" || key == "mainTextureOffset") {
            Vec2 out;
            auto r = readFloats(&out.x, 2, val);
            if (!r) return fail(key, r.error());
            (key == "mainTextureScale" ? m->mainScale_ : m->mainOffset_) = out;
        } else if (key == "textures") {
            if (!val.isObject()) return fail(key, "expected an object of texture paths");
            for (const auto& [name, path] : val.asObject()) {
                auto t = loadTexture(engine, path, key + "." + name);
                if (!t) return makeError(label + ": " + t.error());
                // A "_MainTex" entry here fills the same slot as the mainTexture field, so the one
                // visited last wins.
                m->setTexture(name, *t);
            }
        } else if (key == "floats") {
            if (!val.isObject()) return fail(key, "expected an object of numbers");
            for (const auto& [name, f] : val.asObject()) {
                if (!f.isNumber()) return fail(key + "." + name, "expected a number");
                m->floats_[name] = float(f.asNumber());
            }
        } else if (key == "vectors") {
            if (!val.isObject()) return fail(key, "expected an object of vectors");
            for (const auto& [name, f] : val.asObject()) {
                Vec4 out;
                auto r = readColour(out, f);
                if (!r) return fail(key + "." + name, r.error());
                m->vectors_[name] = out;
            }
        } else if (key == "blend") {
            // A value that is not a string becomes empty text, matches no mode and gets the same
            // error as an unknown word.
            std::string b = val.isString() ? val.asString() : "";
            if (b == "opaque")
                m->blend_ = BlendMode::Opaque;
            else if (b == "alpha")
                m->blend_ = BlendMode::Alpha;
            else if (b == "additive")
                m->blend_ = BlendMode::Additive;
            else
                return fail(key, "expected \"opaque\", \"alpha\" or \"additive\"");
        } else if (key == "cull") {
            std::string c = val.isString() ? val.asString() : "";
            if (c == "back")
                m->cull_ = CullMode::Back;
            else if (c == "front")
                m->cull_ = CullMode::Front;
            else if (c == "off")
                m->cull_ = CullMode::Off;
            else
                return fail(key, "expected \"back\", \"front\" or \"off\"");
        } else if (key == "queue") {
            if (!val.isInteger()) return fail(key, "expected a whole number");
            // A negative number acts as unset: queue() then picks 2000 for opaque and 3000
            // otherwise, so -1 with alpha blending draws at 3000.
            m->queue_ = int(val.asNumber());
        } else {
            // Unknown keys are errors, so a misspelt field is reported instead of being silently
            // ignored.
            return fail(key, "unknown material field");
        }
    }
    return m;
}

Result<std::shared_ptr<Material>> Material::loadResource(Engine& engine, const std::string& path) {
    auto file = engine.resources().resolve(path, {".json"});
    if (!file)
        return makeError("material '" + path + "' not found under " +
                         engine.resources().assetsDir().string());
    auto v = readJsonFile(*file, file->string());
    if (!v) return makeError(v.error());
    // The file's path becomes the label, so errors name the file and an unnamed material is named
    // after it.
    return fromValue(*v, engine, file->string());
}

// Slots that hold a render texture have no picture to decode and are passed over.
void Material::decodeTexturesSoon(Resources& resources) const {
    for (const auto& [name, slot] : textures_)
        if (slot.texture) slot.texture->decodeSoon(resources);
}

} // namespace pv
