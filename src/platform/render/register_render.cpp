// Render components for scene files.
#include "platform/core/reflection.h"
#include "platform/register_types.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/sky_box.h"

namespace pv {

// Each string is the name its type is registered under, independent of the C++ class name:
// renaming a class changes nothing here, while changing a string changes the registered name.
void registerRenderTypes() {
    types().add<Camera>("Camera");
    types().add<Light>("Light");
    types().add<MeshRenderer>("MeshRenderer");
    types().add<SkyBox>("SkyBox");
    types().add<ParticleEffect>("ParticleEffect");
}

} // namespace pv
