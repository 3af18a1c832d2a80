/*
 * Builds view and projection matrices from a camera's fields and its node's pose, and converts
 * points and rays between screen, viewport and world with them. Screen positions are first mapped
 * to the viewport, 0 to 1 across the camera's rect, and from there to clip space. Matrices are
 * worked out on each call unless an override is set, so they follow the node without any update
 * step. Enabling a camera lists it in the scene's RenderWorld, and disabling takes it out.
 */
#include "platform/render/camera.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"

#include <cmath>

namespace pv {

Result<void> ValueTraits<ClearFlags>::read(ClearFlags& out, const Value& v, LoadContext&) {
    // The range is checked before the cast, so 2 is accepted while 2.5 and 5 end in the error at
    // the bottom. On an error, out is left as it was.
    if (v.isNumber() && v.asNumber() >= 1 && v.asNumber() <= 4 && v.isInteger()) {
        out = ClearFlags(int(v.asNumber()));
        return {};
    }
    if (v.isString()) {
        const std::string& s = v.asString();
        if (s == "skybox")
            out = ClearFlags::Skybox;
        else if (s == "solidColour" || s == "solidColor" || s == "colour")
            out = ClearFlags::SolidColour;
        else if (s == "depth")
            out = ClearFlags::Depth;
        else if (s == "nothing")
            out = ClearFlags::Nothing;
        else
            return makeError("unknown clear flags '" + s + "' (skybox, solidColour, depth, nothing)");
        return {};
    }
    return makeError("expected clear flags: \"skybox\", \"solidColour\", \"depth\" or \"nothing\"");
}

Value ValueTraits<ClearFlags>::write(ClearFlags f) {
    return int(f);
}

Mat4 obliqueProjection(const Mat4& projection, Vec4 plane) {
    auto sgn = [](float a) { return a > 0 ? 1.0f : (a < 0 ? -1.0f : 0.0f); };
    // The far corner of the frustum on the plane's side, back in view space.
    Vec4 q = glm::inverse(projection) * Vec4(sgn(plane.x), sgn(plane.y), 1, 1);
    // The near plane is where clip z equals -w, so the third row becomes c minus the fourth, and
    // points on the plane land there. The factor 2 keeps the far corner q in place: its w is 1, so
    // its z is 2 - 1 = 1, still on the far plane. The plane is in view space.
    Vec4 c = plane * (2.0f / glm::dot(plane, q));
    Mat4 m = projection;
    // glm is column-major: m[col][row]; replace the third row by c - fourth row.
    for (int col = 0; col < 4; ++col)
        m[col][2] = c[col] - m[col][3];
    return m;
}

void Camera::bind(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView);
    t.field("nearClipPlane", &Camera::nearClipPlane);
    t.field("farClipPlane", &Camera::farClipPlane);
    t.field("orthographic", &Camera::orthographic);
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("clearFlags", &Camera::clearFlags);
    t.field("backgroundColour", &Camera::backgroundColour);
    t.field("cullingMask", &Camera::cullingMask);
    t.field("depth", &Camera::depth);
    t.field("overlay", &Camera::overlay);
    t.field("rect", &Camera::rect);
    t.method("render", &Camera::render);
}

Result<void> Camera::validate() {
    // Written as a negated test so that NaN fails as well; the two clip plane checks do the same.
    if (!(fieldOfView > 0 && fieldOfView < 180))
        return makeError("fieldOfView must be between 0 and 180 degrees (got " + numberToText(fieldOfView) +
                         ")");
    // An orthographic camera may have a near plane at or behind itself; a perspective one would
    // divide by zero.
    if (!(nearClipPlane > 0) && !orthographic)
        return makeError("nearClipPlane must be greater than 0 (got " + numberToText(nearClipPlane) + ")");
    if (!(farClipPlane > nearClipPlane))
        return makeError("farClipPlane must be beyond nearClipPlane (got " + numberToText(farClipPlane) +
                         " and " + numberToText(nearClipPlane) + ")");
    if (!(orthographicSize != 0)) return makeError("orthographicSize must not be 0");
    return {};
}

Vec2 Camera::targetSize() const {
    if (targetTexture) return Vec2(float(targetTexture->width()), float(targetTexture->height()));
    Engine& e = engine();
    return Vec2(float(e.screenWidth()), float(e.screenHeight()));
}

Vec2 Camera::pixelSize() const {
    Vec2 t = targetSize();
    // At least one pixel each way keeps aspect() from dividing by zero when the rect or the window
    // is empty.
    return Vec2(std::max(1.0f, t.x * rect.z), std::max(1.0f, t.y * rect.w));
}

float Camera::aspect() const {
    if (aspect_) return *aspect_;
    Vec2 s = pixelSize();
    return s.x / s.y;
}

Mat4 Camera::worldToCameraMatrix() const {
    if (view_) return *view_;
    const Node& n = node();
    Mat4 pose = glm::translate(Mat4(1), n.position()) * glm::mat4_cast(n.rotation());
    // The node looks along its +z, while the projection expects to look along -z, so z is flipped
    // after the pose is undone: a point 5 ahead gets view z -5. The node's scale is left out.
    return glm::scale(Mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
    if (projection_) return *projection_;
    float a = aspect();
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                          nearClipPlane, farClipPlane);
    return glm::perspective(glm::radians(fieldOfView), a, nearClipPlane, farClipPlane);
}

Vec3 Camera::viewportToWorld(Vec3 vp) const {
    Mat4 inv = glm::inverse(projectionMatrix() * worldToCameraMatrix());
    // x and y go from 0..1 to -1..1, but vp.z is already a clip depth, -1 for near and 1 for far.
    // Dividing by w undoes the perspective.
    Vec4 p = inv * Vec4(vp.x * 2 - 1, vp.y * 2 - 1, vp.z, 1);
    return Vec3(p) / p.w;
}

Ray Camera::viewportPointToRay(Vec2 vp) const {
    Vec3 nearP = viewportToWorld(Vec3(vp, -1));
    Vec3 farP = viewportToWorld(Vec3(vp, 1));
    Ray r;
    r.direction = glm::normalize(farP - nearP);
    // Perspective rays start at the camera; orthographic ones on the near plane.
    Mat4 camToWorld = glm::inverse(worldToCameraMatrix());
    Vec3 eye = Vec3(camToWorld[3]);
    // Stepping back by nearClipPlane puts an orthographic origin level with the camera, so depths
    // count from the same place in both modes, as screenToWorldPoint needs.
    r.origin = orthographic ? nearP - r.direction * nearClipPlane : eye;
    return r;
}

Ray Camera::screenPointToRay(Vec2 screen) const {
    Vec2 t = targetSize();
    // Takes off the rect's corner before scaling: on a 1920 wide target with rect.x and rect.z at
    // 0.5, screen x 1440 gives (1440 - 960) / 960 = 0.5.
    Vec2 vp((screen.x - rect.x * t.x) / pixelSize().x, (screen.y - rect.y * t.y) / pixelSize().y);
    return viewportPointToRay(vp);
}

Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    Ray r = screenPointToRay(Vec2(screen));
    Mat4 camToWorld = glm::inverse(worldToCameraMatrix());
    Vec3 forward = -glm::normalize(Vec3(camToWorld[2]));
    float along = glm::dot(r.direction, forward);
    if (std::abs(along) < 1e-6f) return r.origin;
    // screen.z is depth along the view axis, not length along the ray. With the ray 60 degrees off
    // the axis, along is 0.5 and depth 10 means travelling 20.
    return r.origin + r.direction * (screen.z / along);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec4 v = worldToCameraMatrix() * Vec4(world, 1);
    Vec4 c = projectionMatrix() * v;
    Vec3 ndc = Vec3(c) / (std::abs(c.w) > 1e-12f ? c.w : 1e-12f);
    // z is the distance in front of the camera, negative behind it. Callers must check its sign,
    // because a perspective divide gives points behind the camera plausible but mirrored x and y.
    return Vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -v.z);
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    Vec3 vp = worldToViewportPoint(world);
    Vec2 t = targetSize(), s = pixelSize();
    // Depth passes through unchanged, in the form screenToWorldPoint takes.
    return Vec3(rect.x * t.x + vp.x * s.x, rect.y * t.y + vp.y * s.y, vp.z);
}

void Camera::render() {
    // Does nothing when the engine has no Renderer service.
    if (Renderer* r = engine().service<Renderer>()) r->renderCamera(*this);
}

Camera* Camera::current(Scene& scene) {
    RenderWorld* w = scene.findSystem<RenderWorld>();
    // Null when the scene has no RenderWorld or no camera is current, so callers must check.
    return w ? w->currentCamera : nullptr;
}

void Camera::onEnable() {
    RenderWorld::addTo(scene().system<RenderWorld>().cameras, this);
}
void Camera::onDisable() {
    if (RenderWorld* w = scene().findSystem<RenderWorld>()) RenderWorld::removeFrom(w->cameras, this);
}

} // namespace pv
