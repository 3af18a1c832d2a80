// Every method a scene file names (control bindings) is registered on the type it names, so a
// misspelled or missing method fails here with its file, not as a dead button in the game.
#include "platform/core/reflection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Named {
    std::string file, type, method;
};

void collect(const nlohmann::json& j, const std::string& file, std::vector<Named>& out) {
    if (j.is_object()) {
        if (j.contains("method") && j.contains("type") && j["method"].is_string() && j["type"].is_string())
            out.push_back({file, j["type"].get<std::string>(), j["method"].get<std::string>()});
        for (const auto& [key, value] : j.items())
            collect(value, file, out);
    } else if (j.is_array()) {
        for (const auto& value : j)
            collect(value, file, out);
    }
}

TEST(SceneMethods, EveryMethodNamedByAGameSceneIsRegistered) {
    std::vector<Named> named;
    for (const char* folder : {"scenes", "prefabs"})
        for (const auto& entry :
             std::filesystem::directory_iterator(std::string(PV_SOURCE_DIR "/assets/") + folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            collect(nlohmann::json::parse(in), entry.path().filename().string(), named);
        }
    ASSERT_GT(named.size(), 40u) << "the game scene binds its controls by name";
    for (const Named& n : named) {
        const pv::TypeInfo* type = pv::types().find(n.type);
        ASSERT_NE(type, nullptr) << n.file << ": no type '" << n.type << "'";
        EXPECT_NE(type->method(n.method), nullptr)
            << n.file << ": " << n.type << " has no method '" << n.method << "'";
    }
}

} // namespace
