// Image: shows a sprite (or a plain colour without one), simple, nine-sliced or filled
// (horizontal, vertical or radial by fillAmount), optionally keeping the sprite's aspect.
// RawImage: shows a whole texture, or the part of it given by uvRect (x, y, w, h; y up).
#pragma once

#include "platform/ui/graphic.h"
#include "platform/ui/named_enum.h"

#include <array>
#include <memory>

namespace pv {

class Sprite;
class Texture;

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

constexpr auto enumNames(ImageType) {
    return std::array{std::pair{"Simple", ImageType::Simple}, std::pair{"Sliced", ImageType::Sliced},
                      std::pair{"Filled", ImageType::Filled}};
}
constexpr auto enumNames(FillMethod) {
    return std::array{std::pair{"Horizontal", FillMethod::Horizontal},
                      std::pair{"Vertical", FillMethod::Vertical},
                      std::pair{"Radial360", FillMethod::Radial360}};
}
template <>
struct ValueTraits<ImageType> : NamedEnumTraits<ImageType> {};
template <>
struct ValueTraits<FillMethod> : NamedEnumTraits<FillMethod> {};

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool fillCenter = true;
    bool preserveAspect = false;

    // The sprite's size in pixels (zero without a sprite), for sizing an element to it.
    Vec2 nativeSize() const;
    void setNativeSize();

    void populate(UiMeshBuilder& mesh, float groupAlpha) override;
    static void bind(TypeBuilder<Image>& t);

private:
    UiRect drawRect(const UiRect& rect) const;
    void populateSliced(UiMeshBuilder& mesh, const UiRect& rect, Vec4 colour);
    void populateFilled(UiMeshBuilder& mesh, const UiRect& rect, Vec4 colour);
};

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    Vec4 uvRect{0, 0, 1, 1};

    void populate(UiMeshBuilder& mesh, float groupAlpha) override;
    static void bind(TypeBuilder<RawImage>& t);
};

} // namespace pv
