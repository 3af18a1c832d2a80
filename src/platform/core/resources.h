// Resources: assets loaded by resource path ("BallTextures/3", "sounds/strike1") and cached for
// the run. A path names a file under the assets folder without its extension; each resource type
// says which extensions it accepts (see resolve). Loading is done by the type itself:
//   static Result<std::shared_ptr<T>> loadResource(Engine&, const std::string& path);
// Loading reads a file's header only; the expensive part (decoding pictures and sounds) is done
// when first needed, or ahead on background threads for the kinds the run will use: a renderer
// asks for pictures, an audio device for sounds, and a headless run decodes neither.
#pragma once

#include "platform/core/background_task.h"
#include "platform/core/result.h"

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>

namespace pv {

class Engine;

class Resources {
public:
    void setAssetsDir(std::filesystem::path dir) { assetsDir_ = std::move(dir); }
    const std::filesystem::path& assetsDir() const { return assetsDir_; }

    // The file for a resource path: tried as given, then with each extension, first directly
    // under the assets folder, then under assets/resources.
    std::optional<std::filesystem::path> resolve(const std::string& path,
                                                 std::initializer_list<const char*> extensions) const;

    // Cache, keyed by type and path. Safe to use from a scene-loading worker thread.
    std::shared_ptr<void> cached(std::type_index type, const std::string& path) const;
    void store(std::type_index type, const std::string& path, std::shared_ptr<void> resource);
    void clear();

    enum class Decoded { Pictures, Sounds };
    // Set on the main thread by whatever will draw or play; read by loaders on any thread.
    void setDecodeAhead(Decoded kind, bool on) { (kind == Decoded::Pictures ? pictures_ : sounds_) = on; }
    bool decodesAhead(Decoded kind) const { return kind == Decoded::Pictures ? pictures_ : sounds_; }
    // Starts task on a background thread soon when kind is decoded ahead; otherwise it waits for
    // its owner to run it.
    void decodeSoon(Decoded kind, const std::shared_ptr<BackgroundTask>& task);

private:
    std::filesystem::path assetsDir_;
    mutable std::mutex mutex_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache_;
    std::atomic<bool> pictures_{false}, sounds_{false};
    // Three threads: the big lane pictures decode side by side while the first frame is built.
    BackgroundJobs jobs_{3};
};

} // namespace pv
