// Camera: looks along its node's forward axis (+z) with y up. View space follows GL: the camera
// looks down -z, so worldToCameraMatrix = scale(1, 1, -1) * inverse(node pose). Projection is
// perspective (vertical field of view in degrees) or orthographic (half height), depth -1..1.
// Both matrices can be overridden and reset. Screen points are pixels from the bottom-left of the
// camera's target (the screen, or its target texture); viewport points run 0..1.
//
// Cameras that are enabled draw every frame in order of depth (lower first); a disabled camera
// draws only when render() is called.
#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/ray.h"

#include <memory>
#include <optional>
#include <vector>

namespace pv {

class MeshRenderer;
class RenderTexture;

enum class ClearFlags { Skybox = 1, SolidColour = 2, Depth = 3, Nothing = 4 };

template <>
struct ValueTraits<ClearFlags> {
    static Result<void> read(ClearFlags& out, const Value& v, LoadContext&);
    static Value write(ClearFlags f);
};

// The GL-style projection p made oblique so that its near plane is the view-space plane
// (a, b, c, d) with a·x + b·y + c·z + d = 0, keeping the side the plane's normal points to
// (after Lengyel, "Oblique view frustum depth projection and clipping").
Mat4 obliqueProjection(const Mat4& projection, Vec4 viewPlane);

class Camera : public Component {
public:
    static void bind(TypeBuilder<Camera>& t);
    // A field of view outside 0..180 degrees, clip planes out of order or a zero orthographic
    // size would draw nothing at all.
    Result<void> validate() override;

    // Settings (scene fields).
    float fieldOfView = 60;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    bool orthographic = false;
    float orthographicSize = 5;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Vec4 backgroundColour{0.19f, 0.30f, 0.47f, 1};
    int cullingMask = -1;
    float depth = 0;
    Vec4 rect{0, 0, 1, 1}; // normalised viewport (x, y, w, h)
    // Drawn after the interface canvas (particles that must show over the menus); clear its
    // depth, not its colour.
    bool overlay = false;

    std::shared_ptr<RenderTexture> targetTexture;
    // A renderer the camera leaves out while set: a mirror's own surface, which it never shows.
    const MeshRenderer* leftOut = nullptr;
    // World planes (normal, offset): a renderer wholly on the back side of one is left out (what
    // a mirror's eye cannot see through the mirror).
    std::vector<Vec4> cullPlanes;

    // Width over height: the target's unless set.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_.reset(); }

    Mat4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Mat4& m) { view_ = m; }
    void resetWorldToCameraMatrix() { view_.reset(); }
    Mat4 projectionMatrix() const;
    void setProjectionMatrix(const Mat4& m) { projection_ = m; }
    void resetProjectionMatrix() { projection_.reset(); }
    // The current projection made oblique for a view-space clip plane.
    Mat4 calculateObliqueMatrix(Vec4 viewPlane) const {
        return obliqueProjection(projectionMatrix(), viewPlane);
    }

    // Size in pixels of what the camera draws into (its rect of the screen or target).
    Vec2 pixelSize() const;
    // screen.z (for toWorld) is the distance in front of the camera in world units.
    Ray screenPointToRay(Vec2 screen) const;
    Ray viewportPointToRay(Vec2 viewport) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;
    // x, y in pixels; z the distance in front of the camera.
    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 worldToViewportPoint(Vec3 world) const;

    // Draws the camera now (only when a renderer, i.e. a GL context, is installed).
    void render();

    // The camera drawing at this moment in the scene, or null (valid inside onWillRenderObject).
    static Camera* current(Scene& scene);

    void onEnable() override;
    void onDisable() override;

private:
    Vec2 targetSize() const;
    Vec3 viewportToWorld(Vec3 viewport) const;

    std::optional<float> aspect_;
    std::optional<Mat4> view_;
    std::optional<Mat4> projection_;
};

} // namespace pv
