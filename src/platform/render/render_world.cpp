/*
 * Hands out the engine's one GraphicsSettings, storing a default one on the first request.
 */
#include "platform/render/render_world.h"

#include "platform/core/engine.h"

namespace pv {

GraphicsSettings& graphicsSettings(Engine& engine) {
    if (GraphicsSettings* s = engine.service<GraphicsSettings>()) return *s;
    return engine.setService(std::make_unique<GraphicsSettings>());
}

} // namespace pv
