// The detail levels named next to a mesh file ("meshes/pin.json" for "meshes/pin").
#include "platform/core/engine.h"
#include "platform/geometry/mesh.h"
#include "platform/json/json_file.h"

namespace pv {

namespace {

// Used for the full mesh and for each level, with where naming the place in the message. A missing
// value is an error, not 0.
Result<float> readError(const Value& v, const std::string& where) {
    const Value* e = v.find("silhouetteError");
    if (!e || !e->isNumber() || e->asNumber() < 0)
        return makeError(where + ": silhouetteError: expected a number of at least 0");
    return float(e->asNumber());
}

} // namespace

Result<void> loadDetailLevels(Engine& engine, const std::string& path, Mesh& mesh) {
    Resources& res = engine.resources();
    // The suffix is added to the path as the caller wrote it, not to the file that was found.
    auto descFile = res.resolve(path + ".json", {});
    // The description is optional: without one the mesh simply has no further levels.
    if (!descFile) return {};
    const std::string label = descFile->string();
    auto desc = readJsonFile(*descFile, label);
    if (!desc) return makeError(desc.error());
    if (!desc->isObject()) return makeError(label + ": expected an object");
    // Unknown names are refused so that a misspelt "lods" is reported by its name.
    for (const auto& [key, value] : desc->asObject())
        if (key != "silhouetteError" && key != "lods")
            return makeError(label + ": unknown field '" + key + "'");
    auto own = readError(*desc, label);
    if (!own) return makeError(own.error());
    const Value* list = desc->find("lods");
    if (!list || !list->isArray()) return makeError(label + ": lods: expected a list of levels");
    // Gathered here first, so that a bad entry leaves the mesh untouched.
    std::vector<MeshLod> lods;
    for (size_t i = 0; i < list->asArray().size(); ++i) {
        const Value& item = list->asArray()[i];
        const std::string where = label + ": lods[" + std::to_string(i) + "]";
        const Value* meshPath = item.find("mesh");
        if (!item.isObject() || !meshPath || !meshPath->isString())
            return makeError(where + ": expected {\"mesh\": path, \"silhouetteError\": number}");
        auto error = readError(item, where);
        if (!error) return makeError(error.error());
        // Loaded as plain files: a level has no levels of its own.
        auto file = res.resolve(meshPath->asString(), {".glb", ".gltf"});
        if (!file) return makeError(where + ": mesh '" + meshPath->asString() + "' not found");
        auto level = Mesh::loadFile(file->string());
        if (!level) return makeError(where + ": " + level.error());
        lods.push_back({*level, *error});
    }
    // An empty list gets this far too; setLods has the last word on the set, and its error gets
    // the file's label.
    auto set = mesh.setLods(*own, std::move(lods));
    if (!set) return makeError(label + ": " + set.error());
    return {};
}

} // namespace pv
