/*
 * Makes a flat surface reflect: when a camera is about to draw the surface, a second camera draws
 * the scene as mirrored in its plane into a texture, which the surface's materials then show.
 * onWillRenderObject runs the pass: CreateMirrorObjects supplies the texture and a mirror camera
 * for the drawing camera, UpdateCameraModes copies the view settings, and the matrices and cutting
 * planes are set before render(). The graphics settings are shared with the rest of the rendering,
 * so the pass changes them and puts them back. onDisable gives up the texture and the mirror
 * cameras, and the next pass makes them anew.
 */
#include "render/DiffuseReflection.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/geometry/mesh.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_texture.h"
#include "platform/render/render_world.h"
#include "platform/render/sky_box.h"

#include <algorithm>
#include <unordered_map>

// Shared by all instances, so one mirror's pass cannot start another's. Nothing may return between
// setting and clearing it, or no surface would reflect again.
bool DiffuseReflection::s_InsideRendering = false;

namespace {
// Numbers for naming what a behaviour makes: one per object, in the order they are first seen.
int numberOf(const void* object) {
    // Entries are never removed, so an address keeps its number. Numbers start at 1, which lets
    // instanceId use 0 for not yet numbered; emplace leaves an existing entry as it is.
    static std::unordered_map<const void*, int> numbers;
    auto [it, added] = numbers.emplace(object, static_cast<int>(numbers.size()) + 1);
    return it->second;
}
} // namespace

int DiffuseReflection::instanceId() {
    if (!instanceId_) instanceId_ = numberOf(this);
    return instanceId_;
}

void DiffuseReflection::onWillRenderObject(pv::Camera& camera) {
    auto* rend = node().getComponent<pv::MeshRenderer>();
    // The test for empty materials also protects SeenThroughSurface, where size() - 1 would wrap.
    if (!isActiveAndEnabled() || !rend || rend->sharedMaterials.empty() || !rend->isActiveAndEnabled())
        return;
    pv::Camera* cam = pv::Camera::current(scene());
    if (!cam) cam = &camera;
    // Reflections never nest: the mirror camera's own pass lands here too and returns.
    if (s_InsideRendering) return;
    s_InsideRendering = true;

    pv::Camera& reflectionCamera = *CreateMirrorObjects(*cam);
    const pv::Vec3 pos = node().position();
    const pv::Vec3 normal = glm::normalize(node().up());
    pv::GraphicsSettings& settings = pv::graphicsSettings(engine());
    const int oldPixelLightCount = settings.pixelLightCount;
    if (m_DisablePixelLights) settings.pixelLightCount = 0;
    UpdateCameraModes(*cam, reflectionCamera);

    // The plane is dot(normal, p) + d = 0, moved along the normal by the offset. A level surface
    // at height 2 with an offset of 0.05 gives d = -2.05, so points are mirrored about y = 2.05.
    const float d = -glm::dot(normal, pos) - m_ClipPlaneOffset;
    const pv::Mat4 reflection = CalculateReflectionMatrix(pv::Vec4(normal, d));
    const pv::Vec3 oldPos = cam->node().position();
    const pv::Vec3 newPos = pv::Vec3(reflection * pv::Vec4(oldPos, 1));
    // World points are reflected first and then seen through the drawing camera's own view, so the
    // image lines up with the surface on screen.
    reflectionCamera.setWorldToCameraMatrix(cam->worldToCameraMatrix() * reflection);
    // Needs the view matrix set just above, because the plane is expressed in the mirror camera's
    // space.
    const pv::Vec4 clipPlane = CameraSpacePlane(reflectionCamera, pos, normal, 1.0f);
    // The oblique projection uses the surface's plane as its near plane, so what lies behind the
    // surface does not get into the reflection.
    reflectionCamera.setProjectionMatrix(cam->calculateObliqueMatrix(clipPlane));
    // Layer 4 is left out whatever m_ReflectLayers holds.
    reflectionCamera.cullingMask = m_ReflectLayers & ~(1 << 4);
    reflectionCamera.targetTexture = m_ReflectionTexture;

    // A reflection turns the winding of triangles round; without this the pass would drop front
    // faces and draw back faces.
    settings.invertCulling = true;
    reflectionCamera.node().setPosition(newPos);
    const pv::Vec3 euler = cam->node().eulerAngles();
    reflectionCamera.node().setEulerAngles({0, euler.y, euler.z});
    // A mirror never shows the surface it lies in. What of a lane stands above it (capping, the
    // pit's back wall) would only tint the reflection behind the pins by a level or two.
    reflectionCamera.leftOut = rend;
    reflectionCamera.cullPlanes = SeenThroughSurface(*rend, newPos);
    reflectionCamera.render();
    // Both apply to this pass alone. The mirror camera is kept for later passes and must not go on
    // holding a pointer to this renderer.
    reflectionCamera.leftOut = nullptr;
    reflectionCamera.cullPlanes.clear();
    reflectionCamera.node().setPosition(oldPos);
    settings.invertCulling = false;

    // Only materials that have the property take the texture. It is one texture for all drawing
    // cameras, so it holds the image of the latest pass.
    for (const auto& mat : rend->sharedMaterials)
        if (mat && mat->hasProperty("_ReflectionTex")) mat->setTexture("_ReflectionTex", m_ReflectionTexture);
    if (m_DisablePixelLights) settings.pixelLightCount = oldPixelLightCount;
    s_InsideRendering = false;
}

// The planes through the mirror's eye and the edges of the surface's reflecting parts: only
// what lies within them shows in the surface.
std::vector<pv::Vec4> DiffuseReflection::SeenThroughSurface(const pv::MeshRenderer& rend,
                                                            pv::Vec3 eye) const {
    const pv::Mesh& mesh = *rend.mesh;
    bool any = false;
    pv::Bounds b;
    for (size_t s = 0; s < mesh.subMeshes().size(); ++s) {
        // When there are fewer materials than submeshes, the last material stands for the rest.
        const auto& mat = rend.sharedMaterials[std::min(s, rend.sharedMaterials.size() - 1)];
        if (!mat || !mat->hasProperty("_ReflectionTex")) continue;
        const pv::Bounds& part = mesh.subMeshBounds(s);
        if (any)
            b.include(part);
        else
            b = part;
        any = true;
    }
    // An empty list means no cutting by the surface's outline, so nothing is lost from the
    // reflection.
    if (!any) return {};
    // The box laid flat in the surface's plane (y = 0 in its own frame, y along its normal), wound
    // round: the reflecting parts lie in that plane.
    const pv::Mat4& m = node().localToWorld();
    pv::Vec3 quad[4];
    const pv::Vec2 xz[4] = {{b.min.x, b.min.z}, {b.max.x, b.min.z}, {b.max.x, b.max.z}, {b.min.x, b.max.z}};
    for (int i = 0; i < 4; ++i)
        quad[i] = pv::Vec3(m * pv::Vec4(xz[i].x, 0, xz[i].y, 1));
    const pv::Vec3 centre = (quad[0] + quad[2]) * 0.5f;
    std::vector<pv::Vec4> planes;
    for (int i = 0; i < 4; ++i) {
        // The cross product of two lines from the eye to the ends of an edge is the normal of the
        // plane through all three points.
        pv::Vec3 n = glm::cross(quad[i] - eye, quad[(i + 1) % 4] - eye);
        // An eye in the surface's plane sees it edge on: no plane to cut by.
        if (glm::length(n) < 1e-6f) return {};
        n = glm::normalize(n);
        // The winding and the side the eye is on decide the sign, so each normal is turned towards
        // the centre: points with dot(n, p) + w >= 0 are inside. For an eye at (0, -2, 0) and a
        // quad reaching x = 1 at y = 0, that edge gives (4, -2, 0), turned to (-4, 2, 0) before
        // scaling; at height 2 it keeps points up to x = 2.
        if (glm::dot(n, centre - eye) < 0) n = -n;
        planes.emplace_back(n, -glm::dot(n, eye));
    }
    return planes;
}

pv::Camera* DiffuseReflection::CreateMirrorObjects(pv::Camera& currentCamera) {
    // Made again when there is none, when it was destroyed elsewhere or when the size setting
    // changed. The old one is destroyed first if it is still alive.
    if (!m_ReflectionTexture || !m_ReflectionTexture->isAlive() ||
        m_OldReflectionTextureSize != m_TextureSize) {
        if (m_ReflectionTexture && m_ReflectionTexture->isAlive()) m_ReflectionTexture->destroy();
        m_ReflectionTexture = pv::RenderTexture::create(m_TextureSize, m_TextureSize, 16);
        m_ReflectionTexture->setName("__MirrorReflection" + std::to_string(instanceId()));
        m_OldReflectionTextureSize = m_TextureSize;
    }
    if (pv::Camera* existing = reflectionCameraFor(currentCamera)) return existing;

    pv::Node& n = scene().createNode("Mirror Refl Camera id" + std::to_string(instanceId()) + " for " +
                                     std::to_string(numberOf(&currentCamera)));
    auto& mirror = n.addComponent<pv::Camera>();
    n.addComponent<pv::SkyBox>();
    // Drawn only when asked, by the pass above.
    mirror.setEnabled(false);
    n.setPosition(node().position());
    n.setRotation(node().rotation());
    // Reached only when this camera has no living mirror. An entry for it with a dead mirror is
    // dropped, so the search cannot find that one first, and entries of vanished cameras go too.
    std::erase_if(m_ReflectionCameras,
                  [&](const auto& e) { return e.first.get() == &currentCamera || !e.first.get(); });
    m_ReflectionCameras.emplace_back(&currentCamera, &mirror);
    return &mirror;
}

// Gives null both for a camera with no entry and for one whose mirror is gone; CreateMirrorObjects
// makes a new mirror in either case.
pv::Camera* DiffuseReflection::reflectionCameraFor(const pv::Camera& camera) const {
    for (const auto& [drawing, mirror] : m_ReflectionCameras)
        if (drawing.get() == &camera) return mirror.get();
    return nullptr;
}

// Runs at each pass, so changes to the drawing camera carry over to its mirror.
void DiffuseReflection::UpdateCameraModes(const pv::Camera& src, pv::Camera& dest) {
    dest.clearFlags = src.clearFlags;
    dest.backgroundColour = src.backgroundColour;
    if (src.clearFlags == pv::ClearFlags::Skybox) {
        auto* sky = src.node().getComponent<pv::SkyBox>();
        auto* mysky = dest.node().getComponent<pv::SkyBox>();
        if (mysky) {
            // With no sky material on the source, the mirror's sky is switched off instead of
            // keeping the one from an earlier pass.
            const bool use = sky && sky->material;
            mysky->setEnabled(use);
            if (use) mysky->material = sky->material;
        }
    }
    dest.farClipPlane = src.farClipPlane;
    dest.nearClipPlane = src.nearClipPlane;
    dest.orthographic = src.orthographic;
    dest.fieldOfView = src.fieldOfView;
    // Copied explicitly because the target texture is square, while the drawing camera's view need
    // not be.
    dest.setAspect(src.aspect());
    dest.orthographicSize = src.orthographicSize;
}

// Expects a normal of length 1 in the first three parts of p. For the plane (0, 1, 0, -2), m[1][1]
// is -1 and m[3][1] is 4, so a point at y = 5 lands at -5 + 4 = -1, as far below height 2 as it
// was above.
pv::Mat4 DiffuseReflection::CalculateReflectionMatrix(pv::Vec4 p) {
    // Rows as written, stored column-major: m[column][row].
    pv::Mat4 m(0.0f);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[c][r] = (r == c ? 1.0f : 0.0f) - 2.0f * p[r] * p[c];
        m[3][r] = -2.0f * p[3] * p[r];
    }
    m[3][3] = 1.0f;
    return m;
}

// The point is transformed with w = 1 and the normal with w = 0, so the camera's position moves
// the one but not the other. sideSign turns the plane to face the other way when negative.
pv::Vec4 DiffuseReflection::CameraSpacePlane(const pv::Camera& cam, pv::Vec3 pos, pv::Vec3 normal,
                                             float sideSign) const {
    const pv::Vec3 offsetPos = pos + normal * m_ClipPlaneOffset;
    const pv::Mat4 m = cam.worldToCameraMatrix();
    const pv::Vec3 cpos = pv::Vec3(m * pv::Vec4(offsetPos, 1));
    const pv::Vec3 cnormal = glm::normalize(pv::Vec3(m * pv::Vec4(normal, 0))) * sideSign;
    return pv::Vec4(cnormal, -glm::dot(cpos, cnormal));
}

// The texture or a mirror may already be gone, so each is tested before it is destroyed. The
// instance number stays, so what is made after enabling again has the same names.
void DiffuseReflection::onDisable() {
    if (m_ReflectionTexture && m_ReflectionTexture->isAlive()) m_ReflectionTexture->destroy();
    m_ReflectionTexture.reset();
    // A scene being torn down frees its nodes itself.
    if (!scene().isTearingDown())
        for (auto& [drawing, mirror] : m_ReflectionCameras)
            if (pv::Camera* c = mirror.get()) scene().destroy(c->node());
    m_ReflectionCameras.clear();
}

pv::Result<void> DiffuseReflection::validate() {
    if (m_TextureSize < 16 || m_TextureSize > 4096)
        return pv::makeError("m_TextureSize must be a whole number from 16 to 4096 (got " +
                             std::to_string(m_TextureSize) + ")");
    return {};
}

// Binds the settings only; the texture, the mirror cameras and the instance number are made while
// running.
void DiffuseReflection::bind(pv::TypeBuilder<DiffuseReflection>& t) {
    t.field("m_DisablePixelLights", &DiffuseReflection::m_DisablePixelLights)
        .field("m_TextureSize", &DiffuseReflection::m_TextureSize)
        .field("m_ClipPlaneOffset", &DiffuseReflection::m_ClipPlaneOffset)
        .field("m_ReflectLayers", &DiffuseReflection::m_ReflectLayers);
}
