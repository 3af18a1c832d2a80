// The glTF mesh loader: .gltf text or .glb bytes, straight from memory; external files are
// looked up in a folder that does not exist.
#include "platform/geometry/mesh.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)pv::Mesh::fromGltf(bytes, "fuzz.gltf", "/nonexistent-pv-fuzz");
    return 0;
}
