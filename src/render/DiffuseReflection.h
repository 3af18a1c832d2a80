// DiffuseReflection: a flat reflective surface (the lane). Each time a camera is about to draw it,
// the scene is drawn once more from that camera's mirror image below the surface into a texture,
// which the surface's materials blend in as "_ReflectionTex". One mirror camera per drawing
// camera, made on first use; everything made here is freed when the behaviour is disabled.
#pragma once

#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/handle.h"
#include "platform/core/reflection.h"

#include <memory>
#include <utility>
#include <vector>

namespace pv {
class Camera;
class MeshRenderer;
class RenderTexture;
} // namespace pv

class DiffuseReflection : public pv::Behaviour {
public:
    bool m_DisablePixelLights = true;
    int m_TextureSize = 256;
    float m_ClipPlaneOffset = 0.07f;
    int m_ReflectLayers = -1;

    void onWillRenderObject(pv::Camera& camera) override;
    void onDisable() override;
    // The texture's side in pixels: 16 to 4096 (the lane uses 256; a GL context takes 4096 at
    // least, and a side of 2^31 asked the driver for an exabyte).
    pv::Result<void> validate() override;

    // The mirror camera made for a drawing camera (null before its first reflection).
    pv::Camera* reflectionCameraFor(const pv::Camera& camera) const;
    const std::shared_ptr<pv::RenderTexture>& reflectionTexture() const { return m_ReflectionTexture; }

    static pv::Mat4 CalculateReflectionMatrix(pv::Vec4 plane);
    static void bind(pv::TypeBuilder<DiffuseReflection>& t);

private:
    pv::Camera* CreateMirrorObjects(pv::Camera& currentCamera);
    void UpdateCameraModes(const pv::Camera& src, pv::Camera& dest);
    pv::Vec4 CameraSpacePlane(const pv::Camera& cam, pv::Vec3 pos, pv::Vec3 normal, float sideSign) const;
    std::vector<pv::Vec4> SeenThroughSurface(const pv::MeshRenderer& rend, pv::Vec3 eye) const;
    int instanceId();

    // Drawing camera -> its mirror camera; both held weakly (either may be destroyed elsewhere).
    std::vector<std::pair<pv::Handle<pv::Camera>, pv::Handle<pv::Camera>>> m_ReflectionCameras;
    std::shared_ptr<pv::RenderTexture> m_ReflectionTexture;
    int m_OldReflectionTextureSize = 0;
    int instanceId_ = 0;
    static bool s_InsideRendering;
};
