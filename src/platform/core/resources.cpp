/*
 * Maps resource paths to asset files and keeps loaded resources in a map keyed by type and path.
 * loadCachedResource ties the parts together: it asks the map, runs the type's loader on a miss
 * and stores the result. The mutex guards the map alone and is not held while a loader runs.
 */
#include "platform/core/resources.h"

#include "platform/core/engine.h"
#include "platform/core/value_traits.h"

namespace pv {

std::optional<std::filesystem::path> Resources::resolve(const std::string& path,
                                                        std::initializer_list<const char*> extensions) const {
    // Resource paths stay inside the assets folder.
    std::filesystem::path rel(path);
    // An absolute path has to be refused because base / rel would then drop base altogether.
    if (path.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    for (const auto& base : {assetsDir_, assetsDir_ / "resources"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(base / rel, ec)) return base / rel;
        for (const char* ext : extensions) {
            // The extension is appended to the text, so a dot in the name survives: "a.b" with
            // ".png" gives "a.b.png".
            std::filesystem::path p = base / (path + ext);
            if (std::filesystem::is_regular_file(p, ec)) return p;
        }
    }
    return std::nullopt;
}

std::shared_ptr<void> Resources::cached(std::type_index type, const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find({type, path});
    return it == cache_.end() ? nullptr : it->second;
}

void Resources::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

void Resources::decodeSoon(Decoded kind, const std::shared_ptr<BackgroundTask>& task) {
    if (decodesAhead(kind)) jobs_.post(task);
}

void Resources::store(std::type_index type, const std::string& path, std::shared_ptr<void> resource) {
    std::lock_guard lock(mutex_);
    cache_[{type, path}] = std::move(resource);
}

Result<std::shared_ptr<void>> loadCachedResource(Engine& engine, const std::type_info& type,
                                                 const std::string& path, ResourceLoader loader) {
    Resources& res = engine.resources();
    if (auto hit = res.cached(type, path)) return hit;
    auto loaded = loader(engine, path);
    // A failure is not stored, so the next request for the same path runs the loader again.
    if (!loaded) return makeError(loaded.error());
    res.store(type, path, *loaded);
    return *loaded;
}

} // namespace pv
