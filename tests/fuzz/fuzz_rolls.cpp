// The --rolls parser: any text gives a list of whole numbers or an error naming the entry.
#include "harness/rolls.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int> balls;
    std::string error;
    if (pvgame::parseRolls(text, balls, error)) {
        if (!error.empty()) std::abort();
    } else if (error.empty()) {
        std::abort(); // a refusal always says why
    }
    return 0;
}
