// Scene files with prefabs. The input is a scene file, optionally followed by prefab files, each
// after a line "#prefab": the first becomes prefabs/p1.json, the next prefabs/p2.json, and so on.
// They are written to a scratch assets folder, then parsed and built as a game load would.
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/register_types.h"
#include "platform/scene/scene_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path& assetsDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("pv-fuzz-scene-" + std::to_string(::getpid()));
        fs::create_directories(d / "prefabs");
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pv::registerPlatformTypes();
    std::atexit([] { fs::remove_all(assetsDir()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string marker = "\n#prefab\n";
    const fs::path& dir = assetsDir();
    for (const auto& e : fs::directory_iterator(dir / "prefabs"))
        fs::remove(e.path());
    size_t end = input.find(marker);
    const std::string scene = input.substr(0, end);
    for (int n = 1; end != std::string::npos && n <= 8; ++n) {
        size_t start = end + marker.size();
        end = input.find(marker, start);
        std::ofstream(dir / "prefabs" / ("p" + std::to_string(n) + ".json"), std::ios::binary)
            << input.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
    auto desc = pv::parseSceneText(scene, "scenes/fuzz.json", dir);
    if (!desc) return 0;
    pv::EngineDesc ed;
    ed.headless = true;
    ed.assetsDir = dir;
    pv::Engine engine(ed);
    auto built = engine.newScene("fuzz");
    (void)pv::buildScene(*desc, *built);
    return 0;
}
