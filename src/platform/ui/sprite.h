// Sprite: a rectangle of a texture with a nine-slice border, loaded by resource path
// ("sprites/button" is assets/sprites/button.png). An optional <name>.json next to the picture
// gives {"rect": [x, y, w, h], "border": [left, bottom, right, top], "pixelsPerUnit": 100} in
// pixels, the rectangle measured from the picture's top-left corner; without it the sprite is
// the whole picture with no border.
#pragma once

#include "platform/core/result.h"
#include "platform/ui/ui_geometry.h"

#include <memory>
#include <string>

namespace pv {

class Engine;
class Texture;

class Sprite {
public:
    static Result<std::shared_ptr<Sprite>> loadResource(Engine& engine, const std::string& path);
    // rect in texture pixels from the top-left; border left, bottom, right, top in pixels.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, Vec4 rect, Vec4 border = Vec4(0),
                                          float pixelsPerUnit = 100);

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // Size in pixels; also the element size that shows it pixel for pixel (native size).
    Vec2 size() const { return size_; }
    Vec4 border() const { return border_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units (pixels / pixels per unit).
    Vec2 boundsSize() const { return size_ / pixelsPerUnit_; }
    // The rectangle in y-up texture coordinates (0..1, bottom-left origin).
    UiRect uvRect() const { return uv_; }
    const std::string& name() const { return name_; }

private:
    std::shared_ptr<Texture> texture_;
    Vec2 size_{0};
    Vec4 border_{0};
    float pixelsPerUnit_ = 100;
    UiRect uv_;
    std::string name_;
};

} // namespace pv
