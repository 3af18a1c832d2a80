// Hostile glTF files: every index, offset, stride and count is checked against its buffer before
// anything is read, so each of these is a clear error instead of a wild read or write.
#include "platform/geometry/mesh.h"

#include <gtest/gtest.h>

#include <string>

namespace pv {
namespace {

const std::string kMeshes = PV_SOURCE_DIR "/tests/fixtures/meshes/";

TEST(GltfLimits, BrokenAccessorsAreClearErrors) {
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"count_wraps.gltf", "accessor 2 (9223372036854775809 elements) reads past the end of buffer view 2"},
        {"byte_offset_wraps.gltf", "accessor 0 (3 elements) reads past the end of buffer view 0"},
        {"byte_stride_wraps.gltf", "byteStride"},
        {"index_count_huge.gltf", "indices: accessor 1 (4611686018427387905 elements) reads past the end"},
        {"buffer_index_out_of_range.gltf", "buffer view 0 names buffer 7, which does not exist"},
        {"no_buffers.gltf", "buffer view 0 names buffer 0, which does not exist"},
        {"view_past_buffer.gltf", "buffer view 0 reaches past the end of buffer 0"},
        {"float_indices.gltf", "index accessor 1 is not unsigned 8-, 16- or 32-bit numbers"},
        {"node_loop.gltf", "node 0 appears twice in the node tree"},
        {"node_fan_out.gltf", "appears twice in the node tree"},
        // Found by fuzzing: the glTF library throws std::out_of_range on a .glb whose buffer is empty.
        {"empty_glb_buffer.glb", "cannot load glTF: "},
        // A buffer "uri" of "." is the folder itself: it was read as a file of 2^63 bytes.
        {"buffer_uri_folder.gltf", "not a regular file (a folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto m = Mesh::loadFile(kMeshes + c.file);
        ASSERT_FALSE(m.ok());
        EXPECT_NE(m.error().find(c.file), std::string::npos) << m.error();
        EXPECT_NE(m.error().find(c.expected), std::string::npos) << m.error();
    }
    // The file the broken ones were made from loads.
    auto good = Mesh::loadFile(kMeshes + "good_triangle.gltf");
    ASSERT_TRUE(good.ok()) << good.error();
    EXPECT_EQ((*good)->triangleCount(), 1u);
}

// One small accessor listed in many primitives would multiply into gigabytes; the file's total
// is capped. Deep "extras" would run the glTF library's converter off the stack.
TEST(GltfLimits, SmallFilesThatWouldGrowHugeAreRefused) {
    // 999 vertices (12 kB) used by 1100 primitives: 1.1 million vertices.
    std::string buffer = "data:application/octet-stream;base64,";
    for (int i = 0; i < 11988 / 3; ++i)
        buffer += "AAAA"; // three zero bytes
    std::string primitives;
    for (int i = 0; i < 1100; ++i)
        primitives += std::string(i ? "," : "") + R"({"attributes": {"POSITION": 0}})";
    std::string reused = R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [)" + primitives +
                         R"(]}], "buffers": [{"byteLength": 11988, "uri": ")" + buffer +
                         R"("}], "bufferViews": [{"buffer": 0, "byteLength": 11988}],
        "accessors": [{"bufferView": 0, "componentType": 5126, "count": 999, "type": "VEC3"}]})";
    auto m = Mesh::fromGltf(reused, "reused.gltf", "");
    ASSERT_FALSE(m.ok());
    EXPECT_NE(m.error().find("reused.gltf: more than 1048576 vertices"), std::string::npos) << m.error();

    std::string extras = R"({"asset": {"version": "2.0"}, "extras": )" + std::string(100000, '[') +
                         std::string(100000, ']') + "}";
    auto deep = Mesh::fromGltf(extras, "deep.gltf", "");
    ASSERT_FALSE(deep.ok());
    EXPECT_NE(deep.error().find("deep.gltf: cannot load glTF: nested more than 100 levels deep"),
              std::string::npos)
        << deep.error();
}

} // namespace
} // namespace pv
