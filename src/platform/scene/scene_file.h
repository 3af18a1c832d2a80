// Scene files: JSON descriptions of a node tree (see docs/scene-format.md).
//
// Loading has two halves. parseSceneFile reads the file, expands prefabs and checks the shape,
// the component types and the field names; it touches no scene and may run on a worker thread.
// buildScene creates the nodes and components in a scene that is not live yet and applies the
// field values (node references, resources, bindings); it runs on the main thread. Any error
// names the file, the node path and the field, and the scene being built is thrown away.
#pragma once

#include "platform/base/math.h"
#include "platform/core/result.h"
#include "platform/core/value.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pv {

struct TypeInfo;
class Scene;
class Engine;

struct ComponentDesc {
    std::string type;
    const TypeInfo* info = nullptr;
    bool enabled = true;
    Value::Object fields; // in file order
};

struct NodeDesc {
    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vec3 position{0};
    Vec3 rotation{0}; // Euler degrees
    Vec3 scale{1};
    std::vector<ComponentDesc> components;
    std::vector<NodeDesc> children;
};

struct SceneDesc {
    std::string name;
    std::string file; // as shown in messages, e.g. "scenes/1.json"
    std::vector<NodeDesc> nodes;
};

// assets/scenes/<name>.json
Result<SceneDesc> parseSceneFile(const std::filesystem::path& assetsDir, const std::string& name);
// The same from text; fileLabel is what messages call the file.
Result<SceneDesc> parseSceneText(const std::string& text, const std::string& fileLabel,
                                 const std::filesystem::path& assetsDir);

Result<void> buildScene(const SceneDesc& desc, Scene& scene);

// Parse and build: a complete scene that is not live yet (hand it to Engine::setScene).
Result<std::unique_ptr<Scene>> loadScene(Engine& engine, const std::string& name);

} // namespace pv
