// The replay file's line readers: any text is an event or a header, or an error that says why.
#include "harness/replay_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    auto event = pvgame::parseReplayLine(line);
    if (!event && event.error().empty()) std::abort();
    auto header = pvgame::parseReplayHeader(line);
    if (!header && header.error().empty()) std::abort();
    return 0;
}
