// Mesh: triangles on the CPU (positions, normals, texture coordinates, indices) with sub-meshes
// for per-part materials. Made from glTF 2.0 files (.gltf/.glb) or generated in code (plane, box,
// sphere, cylinder, lathe). The renderer uploads it on first draw (platform/render/mesh_draw.h);
// the CPU copy stays, so physics can build hulls from positions() and headless runs never need a
// GL context.
//
// Detail levels: a mesh may carry coarser stand-ins of itself, each with its silhouette error,
// the largest distance (in mesh units) by which its outline departs from the true shape. The
// renderer draws the coarsest level whose error covers less than a set fraction of a pixel, so a
// switch never moves an outline by a pixel. A mesh file "meshes/pin.glb" names its levels in
// "meshes/pin.json": {"silhouetteError": 0.008, "lods": [{"mesh": "meshes/pin_lod1",
// "silhouetteError": 0.03}, ...]}, finest first.
#pragma once

#include "platform/base/math.h"
#include "platform/core/result.h"
#include "platform/core/value_traits.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pv {

class Engine;
struct MeshGpu;

struct Bounds {
    Vec3 min{0};
    Vec3 max{0};
    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
    // Grows the box to take in a point or another box.
    void include(Vec3 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void include(const Bounds& b) {
        include(b.min);
        include(b.max);
    }
};

// Corner i (0..7) of a box: bit 0 picks max x, bit 1 max y, bit 2 max z.
inline Vec3 corner(const Bounds& b, int i) {
    return {(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
}

// The world box around a box of a node's own space.
inline Bounds toWorld(const Bounds& b, const Mat4& localToWorld) {
    const Vec3 first(localToWorld * Vec4(corner(b, 0), 1));
    Bounds out{first, first};
    for (int i = 1; i < 8; ++i)
        out.include(Vec3(localToWorld * Vec4(corner(b, i), 1)));
    return out;
}

class Mesh;

struct MeshLod {
    std::shared_ptr<Mesh> mesh;
    float silhouetteError = 0;
};

// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // one per position (computed when empty)
    std::vector<Vec2> uvs;          // one per position (zeros when empty)
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
    std::vector<SubMesh> subMeshes; // empty: one covering all indices
};

class Mesh {
public:
    // Resource path ("meshes/pin"): a .glb or .gltf file under the assets folder. Every primitive
    // of the default scene's nodes is merged, node transforms applied; each becomes a sub-mesh.
    static Result<std::shared_ptr<Mesh>> loadResource(Engine& engine, const std::string& path);
    static Result<std::shared_ptr<Mesh>> loadFile(const std::string& file);
    // The same from the bytes of a .gltf or .glb file (told apart by the "glTF" magic); label
    // names it in messages, baseDir is where its external buffers are looked up.
    static Result<std::shared_ptr<Mesh>> fromGltf(const std::string& bytes, const std::string& label,
                                                  const std::string& baseDir);
    // Checks sizes and index ranges; an error text says what is wrong.
    static Result<std::shared_ptr<Mesh>> create(MeshData data);

    // Generated shapes, centred on the origin, y up, with texture coordinates. Segment and ring
    // counts are kept to 1..maxSegments.
    static constexpr int maxSegments = 512;
    // Plane in x/z facing +y, size.x by size.y, split into segments per side.
    static std::shared_ptr<Mesh> plane(Vec2 size = {1, 1}, int segments = 1);
    static std::shared_ptr<Mesh> box(Vec3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> sphere(float radius = 0.5f, int segments = 32, int rings = 16);
    static std::shared_ptr<Mesh> cylinder(float radius = 0.5f, float height = 1, int segments = 32);
    // Turns a profile of (radius, y) points, bottom to top, about the y axis; caps are closed
    // where the profile starts or ends off the axis.
    static std::shared_ptr<Mesh> lathe(const std::vector<Vec2>& profile, int segments = 32);

    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::vector<Vec3>& positions() const { return data_.positions; }
    const std::vector<Vec3>& normals() const { return data_.normals; }
    const std::vector<Vec2>& uvs() const { return data_.uvs; }
    const std::vector<uint32_t>& indices() const { return data_.indices; }
    const std::vector<SubMesh>& subMeshes() const { return data_.subMeshes; }
    const Bounds& bounds() const { return bounds_; }
    // The box around one sub-mesh's triangles.
    const Bounds& subMeshBounds(size_t subMesh) const { return subMeshBounds_[subMesh]; }
    size_t triangleCount() const { return data_.indices.size() / 3; }

    // Coarser levels, finest first, and this mesh's own error (0: exact).
    const std::vector<MeshLod>& lods() const { return lods_; }
    float silhouetteError() const { return silhouetteError_; }
    // Errors must grow from level to level; an error text otherwise.
    Result<void> setLods(float ownError, std::vector<MeshLod> lods);
    // The level to draw where one mesh unit covers pixelsPerUnit pixels: the coarsest whose
    // error stays within maxPixelError pixels (this mesh when none does).
    Mesh& levelFor(float pixelsPerUnit, float maxPixelError);

    // The GPU copy, made and owned by the renderer's drawMesh(); freed with the mesh.
    std::shared_ptr<MeshGpu>& gpu() const { return gpu_; }

private:
    Mesh() = default;

    MeshData data_;
    Bounds bounds_;
    std::vector<Bounds> subMeshBounds_;
    std::vector<MeshLod> lods_;
    float silhouetteError_ = 0;
    mutable std::shared_ptr<MeshGpu> gpu_;
};

// Reads the detail levels named next to the mesh file of a resource path, if there are any.
Result<void> loadDetailLevels(Engine& engine, const std::string& path, Mesh& mesh);

// Scene files give a mesh as a resource path ("meshes/pin") or as a generated shape:
//   {"shape": "plane", "size": [2, 20], "segments": 4}
//   {"shape": "box", "size": [1, 1, 1]}
//   {"shape": "sphere", "radius": 0.5, "segments": 32, "rings": 16}
//   {"shape": "cylinder", "radius": 0.5, "height": 1, "segments": 32}
//   {"shape": "lathe", "profile": [[0, 0], [0.3, 0.1], ...], "segments": 32}
Result<std::shared_ptr<Mesh>> meshFromValue(const Value& v, Engine& engine);

template <>
struct ValueTraits<std::shared_ptr<Mesh>> {
    static Result<void> read(std::shared_ptr<Mesh>& out, const Value& v, LoadContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return {};
        }
        auto r = meshFromValue(v, ctx.engine());
        if (!r) return makeError(r.error());
        // A generated shape is the scene's own; a mesh file is loaded once and shared.
        if (v.isObject())
            if (auto spent = ctx.spend(LoadCost::MeshVertices, (*r)->positions().size()); !spent)
                return spent;
        out = *r;
        return {};
    }
    static Value write(const std::shared_ptr<Mesh>&) { return Value(); }
};

} // namespace pv
