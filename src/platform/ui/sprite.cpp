/*
 * Builds sprites from a texture and an optional description file next to the picture. loadResource
 * starts from whole-picture defaults, lets the file override them, checks the outcome and hands it
 * to create, which converts pixels to texture coordinates. An error at any step ends the load with
 * a message naming the sprite.
 */
#include "platform/ui/sprite.h"

#include "platform/core/engine.h"
#include "platform/core/value_traits.h"
#include "platform/render/texture.h"

#include "platform/json/json_file.h"

#include <fstream>
#include <sstream>

namespace pv {

// Does not check rect or border against the texture; loadResource does that before calling. In a
// 100 high texture, a rect with y 10 and height 20 gets v from 0.7 to 0.9.
std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, Vec4 rect, Vec4 border,
                                       float pixelsPerUnit) {
    auto s = std::make_shared<Sprite>();
    // At least 1, so that the divisions for uv_ hold for a texture of size zero.
    float tw = static_cast<float>(std::max(1, texture->width()));
    float th = static_cast<float>(std::max(1, texture->height()));
    s->size_ = Vec2(rect.z, rect.w);
    s->border_ = border;
    // The fallback keeps boundsSize from dividing by zero.
    s->pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    // Picture rows run down; the interface's texture space runs up.
    s->uv_ = {{rect.x / tw, 1 - (rect.y + rect.w) / th}, {(rect.x + rect.z) / tw, 1 - rect.y / th}};
    s->texture_ = std::move(texture);
    return s;
}

namespace {

Result<Vec4> readQuad(const Value& v, const char* key, const std::string& label) {
    Vec4 out;
    // Fills the vector through a pointer to x, relying on its four floats lying next to each
    // other.
    if (!readFloats(&out.x, 4, v)) return makeError(label + ": " + key + ": expected 4 numbers");
    return out;
}

} // namespace

Result<std::shared_ptr<Sprite>> Sprite::loadResource(Engine& engine, const std::string& path) {
    auto texture = loadResourceFor<Texture>(engine, path);
    if (!texture) return makeError("sprite '" + path + "': " + texture.error());
    const auto& tex = *texture;
    Vec4 rect(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
    Vec4 border(0);
    float ppu = 100;
    // Having no description file is fine, but one that is present and wrong fails the load instead
    // of falling back to the defaults.
    if (auto meta = engine.resources().resolve(path + ".json", {})) {
        std::string label = "sprite '" + path + "': " + meta->filename().string();
        auto j = readJsonFile(*meta, label);
        if (!j) return makeError(j.error());
        if (!j->isObject()) return makeError(label + ": expected an object");
        for (const auto& [key, value] : j->asObject()) {
            if (key == "rect") {
                auto r = readQuad(value, "rect", label);
                if (!r) return makeError(r.error());
                rect = *r;
            } else if (key == "border") {
                auto r = readQuad(value, "border", label);
                if (!r) return makeError(r.error());
                border = *r;
            } else if (key == "pixelsPerUnit") {
                if (!value.isNumber() || value.asNumber() <= 0)
                    return makeError(label + ": pixelsPerUnit: expected a positive number");
                ppu = static_cast<float>(value.asNumber());
            } else {
                // Refused so that a misspelt key does not silently leave a default in place.
                return makeError(label + ": unknown field '" + key + "'");
            }
        }
        // Checked after the loop because keys may come in any order and the border is measured
        // against the final rect: borders of 6 and 6 fail in a rect 10 wide.
        if (rect.x < 0 || rect.y < 0 || rect.z <= 0 || rect.w <= 0 || rect.x + rect.z > tex->width() ||
            rect.y + rect.w > tex->height())
            return makeError(label + ": rect lies outside the " + std::to_string(tex->width()) + "x" +
                             std::to_string(tex->height()) + " picture");
        if (border.x < 0 || border.y < 0 || border.z < 0 || border.w < 0 || border.x + border.z > rect.z ||
            border.y + border.w > rect.w)
            return makeError(label + ": border does not fit the rect");
    }
    // Interface pictures are small and may show any moment: decoded ahead as soon as loaded.
    tex->decodeSoon(engine.resources());
    auto s = create(tex, rect, border, ppu);
    s->name_ = path;
    return s;
}

} // namespace pv
