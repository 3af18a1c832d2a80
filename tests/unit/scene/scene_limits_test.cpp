// Hostile scene files: prefab loops, fan-outs, deep nesting and numbers out of range each end in
// a clear error naming the file and the node, never in a crash or a memory bomb.
#include "support/engine_fixture.h"

#include "platform/core/log.h"
#include "platform/json/json_file.h"
#include "platform/physics/shape_colliders.h"
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const char* kBadAssets = PV_SOURCE_DIR "/tests/fixtures/bad_scenes";

// Parses and builds tests/fixtures/bad_scenes/scenes/<name>.json.
pv::Result<void> loadBad(pvtest::EngineFixture& f, const std::string& name) {
    auto desc = pv::parseSceneFile(kBadAssets, name);
    if (!desc) return pv::makeError(desc.error());
    auto scene = f.engine.newScene(name);
    return pv::buildScene(*desc, *scene);
}

TEST(SceneLimits, HostileFilesAreClearErrors) {
    struct Case {
        const char* scene;
        const char* expected;
    };
    const Case cases[] = {
        {"prefab_self",
         "node 'menu/x': prefab: 'prefabs/self' contains itself (prefabs/self → prefabs/self)"},
        {"prefab_loop", "node 'x': prefab: 'prefabs/loop_a' contains itself (prefabs/loop_a → prefabs/loop_b "
                        "→ prefabs/loop_a)"},
        {"prefab_fan_out", "the scene grows past 20000 nodes"},
        {"node_tower", "nodes nested more than 50 levels deep"},
        {"culling_mask_huge",
         "node 'cam': Camera.cullingMask: expected a whole number from -2147483648 to 2147483647, got 1e+20"},
        {"layer_fraction", "node 'a': layer: expected a whole number 0..31"},
        {"mass_huge", "node 'ball': RigidBody.mass: expected a number from -3.4e+38 to 3.4e+38, got 1e+308"},
        {"position_huge", "node 'far': position: expected numbers from -1e+06 to 1e+06, got 1e+30"},
        {"scale_huge", "node 'big': scale: expected numbers from -1e+06 to 1e+06, got 1000000000"},
        {"field_of_view_zero", "node 'cam': Camera: fieldOfView must be between 0 and 180 degrees (got 0)"},
        {"mesh_radius_huge", "node 'ball': MeshRenderer.mesh: mesh field 'radius': expected a number above "
                             "0, at most 1e+06, got 1e+30"},
        {"plane_segments_huge", "node 'floor': MeshRenderer.mesh: mesh field 'segments': expected a whole "
                                "number from 1 to 512, got 100000"},
        {"sphere_segments_huge", "node 'ball': MeshRenderer.mesh: mesh field 'segments': expected a whole "
                                 "number from 3 to 512, got 1000000000"},
        // Small files that ask for gigabytes under the node cap: each node a prefab with the
        // largest sphere, a 64 KB value, or the most particles an effect may have.
        {"sphere_fan_out",
         "node 'ball': MeshRenderer.mesh: the scene's generated meshes grow past 2000000 vertices"},
        {"text_fan_out", "the scene's values grow past 32 MB (large values in prefabs used many times?)"},
        {"particles_fan_out",
         "node 'fx': ParticleEffect: the scene's particle effects grow past 50000 particles"},
        {"particles_huge",
         "node 'fx': ParticleEffect: maxParticles must be a whole number from 0 to 10000 (got 2147483647)"},
        {"burst_huge",
         "node 'fx': ParticleEffect: burstCount must be a whole number from 0 to 10000 (got 2147483647)"},
    };
    pvtest::EngineFixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto r = loadBad(f, c.scene);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(std::string("scenes/") + c.scene + ".json: "), std::string::npos)
            << r.error();
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
}

// Names that are no file: read with a cap and without blocking, refused naming the file.
TEST(SceneLimits, ScenesThatAreNoPlainFileAreRefused) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("pv-odd-scenes-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes" / "folder.json");
    fs::create_symlink("/dev/zero", dir / "scenes" / "zero.json");
    ASSERT_EQ(::mkfifo((dir / "scenes" / "fifo.json").c_str(), 0600), 0);
    {
        std::ofstream prefab(dir / "scenes" / "uses_zero.json");
        prefab << R"({"nodes": [{"prefab": "scenes/zero"}]})";
    }
    struct Case {
        const char* scene;
        const char* expected;
    };
    const Case cases[] = {
        {"zero", "scenes/zero.json: not a regular file (a character device)"},
        {"fifo", "scenes/fifo.json: not a regular file (a FIFO)"},
        {"folder", "scenes/folder.json: not a regular file (a folder)"},
        {"uses_zero", "no prefab 'scenes/zero'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto r = pv::parseSceneFile(dir, c.scene);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
    fs::remove_all(dir);
}

// Keys given twice (the reader kept one silently) and NUL bytes (where the reader stopped, so
// anything after one was never looked at) are refused naming the line.
TEST(SceneLimits, DuplicateKeysAndNulBytesAreRefused) {
    struct Case {
        const char* what;
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {"a node's key twice", "{\"nodes\": [\n{\"name\": \"a\",\n \"name\": \"b\"}]}",
         "scenes/t.json: bad JSON: key \"name\" given twice in one object at line 3"},
        {"the top level twice", "{\"nodes\": [], \"nodes\": [{\"name\": \"a\"}]}",
         "key \"nodes\" given twice"},
        {"spelt with an escape", "{\"nodes\": [{\"name\": \"a\", \"n\\u0061me\": \"b\"}]}",
         "key \"name\" given twice"},
        {"a trailing NUL", std::string("{\"nodes\": []}\n") + '\0' + "garbage",
         "bad JSON: a NUL byte at line 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = pv::parseSceneText(c.text, "scenes/t.json", kBadAssets);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
    // The same key in sibling objects, and keys inside strings, are no repeats.
    EXPECT_TRUE(pv::parseJsonText(R"([{"a": 1}, {"a": 2}, {"b": {"a": 3}, "a": "\"a\": 4"}])", "x").ok());
}

// A collider thousands of kilometres across (within the float range, so the file loads) is left
// out of the world with its size, instead of giving Bullet infinite bounds and volumes.
TEST(SceneLimits, HugeCollidersAreLeftOutOfTheWorldWithTheirSize) {
    pvtest::EngineFixture f;
    auto desc = pv::parseSceneFile(kBadAssets, "collider_huge");
    ASSERT_TRUE(desc.ok()) << desc.error();
    auto scene = f.engine.newScene("collider_huge");
    ASSERT_TRUE(pv::buildScene(*desc, *scene).ok());
    std::vector<std::string> lines;
    pv::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
    f.engine.setScene(std::move(scene));
    f.frames(2);
    pv::setLogSink({});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "physics: node 'ball': SphereCollider: too large (2e+30 m across with the node's scale, at "
              "most 1e+06); left out of the world");
    EXPECT_EQ(lines[1],
              "physics: node 'wall': BoxCollider: too large (1e+07 m across with the node's scale, at "
              "most 1e+06); left out of the world");
    EXPECT_TRUE(f.engine.scene()->find("floor")->getComponent<pv::BoxCollider>()->inWorld());
}

// A prefab the scene nests inside another copy of itself is no loop: the inner copy comes from
// the scene, not from the prefab.
TEST(SceneLimits, PrefabNestedInItselfByTheSceneIsNoLoop) {
    pvtest::EngineFixture f;
    auto desc = pv::parseSceneFile(kBadAssets, "prefab_in_itself_from_scene");
    ASSERT_TRUE(desc.ok()) << desc.error();
    auto scene = f.engine.newScene("t");
    ASSERT_TRUE(pv::buildScene(*desc, *scene).ok());
    EXPECT_NE(scene->find("outer/inner/title"), nullptr);
    EXPECT_NE(scene->find("outer/title"), nullptr);
}

// Thousands of levels used to run the readers off the stack; the reader now stops at 100.
TEST(SceneLimits, DeepNestingIsRefusedByTheReader) {
    auto nested = [](int levels, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < levels; ++i)
            s += open;
        for (int i = 0; i < levels; ++i)
            s += close;
        return s;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"9000 levels of children",
         "{\"nodes\": [" + nested(9000, "{\"name\": \"n\", \"children\": [", "]}") + "]}"},
        {"30000 levels of arrays",
         "{\"nodes\": [{\"name\": \"a\", \"position\": " + nested(30000, "[", "]") + "}]}"},
        {"101 levels", nested(101, "[", "]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = pv::parseSceneText(c.text, "scenes/deep.json", kBadAssets);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find("scenes/deep.json: bad JSON: nested more than 100 levels deep at line 1"),
                  std::string::npos)
            << r.error();
    }
    // Brackets inside strings do not count, and 100 levels are still fine.
    EXPECT_TRUE(pv::parseJsonText("[\"" + std::string(500, '[') + "\"]", "x").ok());
    EXPECT_TRUE(pv::parseJsonText(nested(100, "[", "]"), "x").ok());
    EXPECT_EQ(pv::lineNestedTooDeep("[\n\"\\\"[[\",\n" + nested(100, "[", "]") + "]"), 3u);
}

} // namespace
