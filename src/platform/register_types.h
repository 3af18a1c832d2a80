// Registers every engine component type with the reflection registry (once per process).
#pragma once

namespace pv {
void registerPlatformTypes();

// One per engine module, each in its module's register_<module>.cpp.
void registerPhysicsTypes();
void registerRenderTypes();
void registerUiTypes();
void registerAudioTypes();
} // namespace pv
