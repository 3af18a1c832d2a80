// RenderWorld: the drawable things of one scene (cameras, renderers, lights, sky boxes, particle
// effects), registered by the components themselves while they are active and enabled, plus the
// camera that is drawing right now. GraphicsSettings: the engine-wide switches a pass may change
// for a moment (per-pixel light count, culling inversion). Neither needs a GL context.
#pragma once

#include "platform/base/math.h"
#include "platform/core/scene.h"

#include <algorithm>
#include <vector>

namespace pv {

class Camera;
class MeshRenderer;
class Light;
class SkyBox;
class ParticleEffect;

struct GraphicsSettings {
    // Lights lit per pixel; 0 falls back to per-vertex lighting.
    int pixelLightCount = 4;
    // Swaps front and back faces, for passes drawn through a mirror matrix.
    bool invertCulling = false;
    // The most, in pixels, that drawing a coarser detail level of a mesh may move its outline;
    // 0 draws every mesh at its finest.
    float lodPixelError = 0.75f;
    // Samples per pixel for the screen (window or offscreen picture), where the context offers
    // them; 1 (or 0) draws without multisampling. Worth it only where the GPU multisamples
    // cheaply: a software renderer shades and stores every sample.
    int msaaSamples = 1;
    // Edges smoothed by a pass over the finished picture (fxaa.frag) when not multisampling.
    bool fxaa = true;
    // Whether a key light that casts shadows gets its shadow map.
    bool shadows = true;
};

// The engine's settings, created on first use.
GraphicsSettings& graphicsSettings(Engine& engine);

class RenderWorld : public SceneSystem {
public:
    explicit RenderWorld(Scene& scene) : scene_(&scene) {}

    Scene& scene() const { return *scene_; }

    template <class T>
    static void addTo(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
    }
    template <class T>
    static void removeFrom(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<SkyBox*> skyBoxes;
    std::vector<ParticleEffect*> particles;

    // The camera being drawn (set around onWillRenderObject and the draw), or null.
    Camera* currentCamera = nullptr;
    // Ambient light when the scene has no light that says otherwise.
    Vec4 ambient{0.25f, 0.25f, 0.28f, 1};

private:
    Scene* scene_;
};

} // namespace pv
