// The preferences store's open path on a fuzzed SQLite file: whatever the file holds, the store
// opens (moving it aside when it is damaged, carrying over what it could read), answers reads and
// takes a write, through the same recovery when the write fails.
#include "platform/core/log.h"
#include "platform/prefs/prefs_store.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// On a memory file system when there is one: the store syncs every write.
const fs::path& folder() {
    static const fs::path dir = [] {
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("pv-fuzz-prefs-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pv::setLogSink([](std::string_view) {});
    std::atexit([] { fs::remove_all(folder()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& dir = folder();
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());
    const fs::path file = dir / "prefs.sqlite";
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    pv::PrefsStore store(file);
    (void)store.getInt("bestScore");
    (void)store.getString("playerName0");
    (void)store.entries();
    store.setInt("fuzzWrite", 7);
    if (store.getInt("fuzzWrite") != 7) std::abort();
    return 0;
}
