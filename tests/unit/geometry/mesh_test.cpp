// Generated shapes and glTF loading: outward winding, normals, bounds, bad input.
#include "platform/core/engine.h"
#include "platform/geometry/mesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace pv {
namespace {

// The size is the full extent of the bounds, so a sphere of radius 0.5 expects 1 on each axis.
struct ShapeCase {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vec3 size;
};

TEST(Mesh, GeneratedShapesAreClosedOutwardAndSized) {
    // Pairs of radius and height, turned about the y axis. Both ends have radius 0, which closes
    // the shape, and the widest radius, 0.2, gives the expected width of 0.4.
    std::vector<Vec2> pin = {{0, 0}, {0.1f, 0}, {0.2f, 0.3f}, {0.08f, 0.7f}, {0.07f, 1}, {0, 1.02f}};
    ShapeCase cases[] = {
        {"box", Mesh::box({1, 2, 3}), {1, 2, 3}},
        {"sphere", Mesh::sphere(0.5f, 24, 12), {1, 1, 1}},
        {"cylinder", Mesh::cylinder(0.5f, 2, 24), {1, 2, 1}},
        {"lathe", Mesh::lathe(pin, 24), {0.4f, 1.02f, 0.4f}},
        {"plane", Mesh::plane({2, 4}, 3), {2, 0, 4}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Mesh& m = *c.mesh;
        ASSERT_GT(m.triangleCount(), 0u);
        EXPECT_EQ(m.normals().size(), m.positions().size());
        EXPECT_EQ(m.uvs().size(), m.positions().size());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m.bounds().size()[k], c.size[k], 0.02f);
        Vec3 centre = m.bounds().centre();
        const auto& p = m.positions();
        const auto& idx = m.indices();
        for (size_t i = 0; i < idx.size(); i += 3) {
            Vec3 a = p[idx[i]], b = p[idx[i + 1]], e = p[idx[i + 2]];
            // The cross product points to the side from which a, b, e run counter-clockwise, so
            // its direction stands for the winding.
            Vec3 face = glm::cross(b - a, e - a);
            // A triangle without area has no direction to check; such triangles can arise where a
            // turned outline meets the axis.
            if (glm::length(face) < 1e-9f) continue;
            Vec3 mid = (a + b + e) / 3.0f;
            // Winding agrees with the vertex normals, and faces point away from the centre.
            EXPECT_GT(glm::dot(face, m.normals()[idx[i]] + m.normals()[idx[i + 1]] + m.normals()[idx[i + 2]]),
                      0)
                << "triangle " << i / 3;
            // The plane contains its own centre, which makes this product zero whichever way it
            // faces, so it is checked for facing up instead. For the others, each face must be
            // turned away from the centre; a shape with deep hollows could fail this even with
            // correct winding.
            if (std::string(c.name) != "plane")
                EXPECT_GE(glm::dot(face, mid - centre), -1e-6f) << "triangle " << i / 3;
            else
                EXPECT_GT(face.y, 0);
        }
    }
}

TEST(Mesh, CreateRejectsBadData) {
    MeshData noVerts;
    EXPECT_FALSE(Mesh::create(noVerts).ok());
    MeshData badIndex;
    badIndex.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    badIndex.indices = {0, 1, 3};
    auto r = Mesh::create(badIndex);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("out of range"), std::string::npos);
    MeshData ok = badIndex;
    // No normals are given. The edges from vertex 0 run along +x and +y, and their cross product
    // is +z.
    ok.indices = {0, 1, 2};
    auto m = Mesh::create(ok);
    ASSERT_TRUE(m.ok());
    // Normals are computed from the winding.
    EXPECT_NEAR((*m)->normals()[0].z, 1.0f, 1e-6f);
}

// Gives each test a headless engine whose assets folder lies in the build tree, so a test can
// write a file and load it by resource name.
class MeshFiles : public ::testing::Test {
protected:
    MeshFiles() {
        dir_ = std::filesystem::path(PV_BINARY_DIR) / "test-meshes";
        // The folder has to exist before write is called, since opening an output stream does not
        // create folders.
        std::filesystem::create_directories(dir_ / "meshes");
        EngineDesc d;
        d.headless = true;
        d.assetsDir = dir_;
        engine_ = std::make_unique<Engine>(d);
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // test loads it. A file left by an earlier run is overwritten.
        std::ofstream(dir_ / "meshes" / name, std::ios::binary) << text;
    }
    std::filesystem::path dir_;
    std::unique_ptr<Engine> engine_;
};

// One triangle, three float3 positions in an embedded base64 buffer, under a translated node.
const char* kTriangle = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}],
 "nodes": [{"mesh": 0, "translation": [0, 5, 0]}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
 "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
 "bufferViews": [{"buffer": 0, "byteLength": 36}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                "min": [0, 0, 0], "max": [1, 1, 0]}]})";

TEST_F(MeshFiles, LoadsGltfWithNodeTransformMirroredIntoOurWorld) {
    write("tri.gltf", kTriangle);
    // The resource name has no ending; the loader finds tri.gltf from it.
    auto m = Mesh::loadResource(*engine_, "meshes/tri");
    ASSERT_TRUE(m.ok()) << m.error();
    ASSERT_EQ((*m)->positions().size(), 3u);
    EXPECT_EQ((*m)->positions()[1], Vec3(-1, 5, 0)); // x mirrored, node translation applied
    EXPECT_EQ((*m)->positions()[2], Vec3(0, 6, 0));
    // The glTF front (+z, counter-clockwise) stays the front after the mirror.
    const auto& p = (*m)->positions();
    const auto& i = (*m)->indices();
    // Mirroring x alone would turn the front round: edges (-1, 0, 0) and (0, 1, 0) cross to -z.
    // The positions keep their file order, so the indices must carry the swapped winding.
    EXPECT_GT(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).z, 0);
}

TEST_F(MeshFiles, BadFilesAreClearErrors) {
    // A file that was found but cannot be parsed is named with its ending, while a missing one is
    // named as it was asked for.
    write("broken.gltf", "{not json");
    auto broken = Mesh::loadResource(*engine_, "meshes/broken");
    ASSERT_FALSE(broken.ok());
    EXPECT_NE(broken.error().find("broken.gltf"), std::string::npos) << broken.error();
    auto missing = Mesh::loadResource(*engine_, "meshes/nothing");
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().find("meshes/nothing"), std::string::npos);
    // A shape description with an unknown name must fail and repeat that name, not fall back to
    // some default shape.
    Value shape = Value::Object{{"shape", "torus"}};
    auto unknown = meshFromValue(shape, *engine_);
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().find("torus"), std::string::npos);
}

} // namespace
} // namespace pv
