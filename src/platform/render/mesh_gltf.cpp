// glTF 2.0 loading (tinygltf, linked as the Debian shared library) and the scene-file forms of a
// mesh (resource path or generated shape).
#include "platform/core/engine.h"
#include "platform/render/mesh.h"

#include <tiny_gltf.h>

#include <cstring>

namespace pv {

namespace {

// Pictures inside glTF files are not used: materials come from our own material files.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Returning true reports the picture as handled, so the load goes on without any pixels.
    return true;
}

// Reads accessor a as n floats per element; false when it is not a float accessor of that size.
bool readFloats(const tinygltf::Model& m, int accessorIndex, int n, std::vector<float>& out,
                std::string& err) {
    if (accessorIndex < 0 || accessorIndex >= int(m.accessors.size())) {
        err = "accessor index out of range";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[accessorIndex];
    if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || tinygltf::GetNumComponentsInType(a.type) != n) {
        err = "accessor " + std::to_string(accessorIndex) + " is not " + std::to_string(n) + " floats";
        return false;
    }
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size())) {
        err = "accessor " + std::to_string(accessorIndex) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    const tinygltf::Buffer& b = m.buffers[v.buffer];
    // A byteStride of 0 means tightly packed elements, 12 bytes apart for three floats.
    // Interleaved data gives its own, larger stride.
    size_t stride = v.byteStride ? v.byteStride : sizeof(float) * n;
    size_t start = v.byteOffset + a.byteOffset;
    // The last element needs only its own bytes, not a whole stride: three positions at stride 32
    // from start 0 need 2 * 32 + 12 = 76 bytes, not 96. An empty accessor is let through first,
    // because count - 1 would wrap around.
    if (a.count > 0 && start + stride * (a.count - 1) + sizeof(float) * n > b.data.size()) {
        err = "accessor " + std::to_string(accessorIndex) + " reads past its buffer";
        return false;
    }
    out.resize(a.count * n);
    for (size_t i = 0; i < a.count; ++i)
        std::memcpy(&out[i * n], &b.data[start + i * stride], sizeof(float) * n);
    return true;
}

// Widens indices of 1, 2 or 4 bytes to uint32_t. It checks that the bytes lie inside the buffer
// but not what the indices point at; appendMesh compares them with the vertex count.
bool readIndices(const tinygltf::Model& m, int accessorIndex, std::vector<uint32_t>& out, std::string& err) {
    if (accessorIndex < 0 || accessorIndex >= int(m.accessors.size())) {
        err = "index accessor out of range";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[accessorIndex];
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size())) {
        err = "index accessor has no buffer view";
        return false;
    }
    const tinygltf::BufferView& v = m.bufferViews[a.bufferView];
    const tinygltf::Buffer& b = m.buffers[v.buffer];
    size_t size = tinygltf::GetComponentSizeInBytes(a.componentType);
    // Only the width decides how an index is read below. For an unknown type tinygltf returns -1,
    // which becomes a huge size_t and is turned down here too.
    if (size != 1 && size != 2 && size != 4) {
        err = "unsupported index type";
        return false;
    }
    size_t stride = v.byteStride ? v.byteStride : size;
    size_t start = v.byteOffset + a.byteOffset;
    if (a.count > 0 && start + stride * (a.count - 1) + size > b.data.size()) {
        err = "index accessor reads past its buffer";
        return false;
    }
    out.resize(a.count);
    for (size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = &b.data[start + i * stride];
        if (size == 1)
            out[i] = p[0];
        else if (size == 2) {
            uint16_t x;
            // Copied through memcpy because the address need not be aligned for a wider integer.
            std::memcpy(&x, p, 2);
            out[i] = x;
        } else
            std::memcpy(&out[i], p, 4);
    }
    return true;
}

// A full matrix takes precedence over the separate parts. Otherwise the result is translation *
// rotation * scale, so a point is scaled first, then turned, then moved; a part that is absent
// counts as identity.
Mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store columns one after another, so element 13 goes to m[3][1], the y
        // of the translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = float(n.matrix[i]);
        return m;
    }
    Mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m,
                           Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while this constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
}

// Appends each triangle primitive that has positions as one sub-mesh, with its vertices already
// moved by world. Positions, normals and uvs grow together, one of each per vertex. When it
// returns false, d may hold part of the mesh, so the caller has to drop it.
bool appendMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const Mat4& world, MeshData& d,
                std::string& err) {
    // The inverse transpose keeps normals at right angles to the surface under uneven scale. With
    // scale (2, 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0) before it is normalised; the plain
    // matrix would tilt it the wrong way.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
    for (const tinygltf::Primitive& prim : mesh.primitives) {
        // A mode of -1 is tinygltf's unset value and counts as triangles, the glTF default.
        // Points, lines, strips and fans are passed over without an error.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) continue;
        std::vector<float> p, n, uv;
        if (!readFloats(m, pos->second, 3, p, err)) return false;
        size_t count = p.size() / 3;
        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
            if (!readFloats(m, it->second, 3, n, err)) return false;
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
            if (!readFloats(m, it->second, 2, uv, err)) return false;
        std::vector<uint32_t> idx;
        // Without an index accessor the vertices are used in their stored order, so 0, 1, 2 make
        // the first triangle.
        if (prim.indices >= 0) {
            if (!readIndices(m, prim.indices, idx, err)) return false;
        } else {
            idx.resize(count);
            for (size_t i = 0; i < count; ++i)
                idx[i] = uint32_t(i);
        }
        // Taken before this primitive's vertices are added, so it is the place of its vertex 0 in
        // the shared arrays.
        uint32_t base = uint32_t(d.positions.size());
        // Normals that are absent or differ in number from the positions are stored as zero
        // vectors. loadFile looks for these zeros to decide whether normals have to be computed.
        bool hasNormals = n.size() == p.size();
        for (size_t i = 0; i < count; ++i) {
            // glTF is right-handed; our world is shown left-handed, so x is mirrored (and the
            // winding turned below) to keep the model's look.
            Vec3 wp = Vec3(world * Vec4(p[3 * i], p[3 * i + 1], p[3 * i + 2], 1));
            d.positions.push_back(Vec3(-wp.x, wp.y, wp.z));
            Vec3 wn =
                hasNormals ? glm::normalize(normalMat * Vec3(n[3 * i], n[3 * i + 1], n[3 * i + 2])) : Vec3(0);
            d.normals.push_back(Vec3(-wn.x, wn.y, wn.z));
            // glTF puts v = 0 at the top of the picture; our textures have v = 0 at the bottom.
            d.uvs.push_back(uv.size() == count * 2 ? Vec2(uv[2 * i], 1 - uv[2 * i + 1]) : Vec2(0));
        }
        if (idx.size() % 3 != 0) {
            err = "triangle index count is not a multiple of 3";
            return false;
        }
        // Mirroring one axis turns each triangle's facing round, and swapping two corners turns it
        // back: 0, 1, 2 becomes 0, 2, 1.
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
            std::swap(idx[t + 1], idx[t + 2]);
        SubMesh sub{uint32_t(d.indices.size()), uint32_t(idx.size())};
        for (uint32_t i : idx) {
            // Compared with this primitive's own count before base is added, so an index cannot
            // reach into another primitive's vertices. With count 24 and base 100, index 5 is
            // stored as 105 and index 24 is an error.
            if (i >= count) {
                err = "index " + std::to_string(i) + " out of range";
                return false;
            }
            d.indices.push_back(base + i);
        }
        d.subMeshes.push_back(sub);
    }
    return true;
}

// Walks the node tree depth first, handing each child the product of all matrices above it. The
// root starts at depth 0, and going deeper than 64 is an error, which ends the recursion when a
// node is listed below itself.
bool appendNode(const tinygltf::Model& m, int nodeIndex, const Mat4& parent, MeshData& d, std::string& err,
                int depth) {
    if (nodeIndex < 0 || nodeIndex >= int(m.nodes.size()) || depth > 64) {
        err = "bad node index";
        return false;
    }
    const tinygltf::Node& node = m.nodes[nodeIndex];
    Mat4 world = parent * nodeMatrix(node);
    // A node without a mesh has index -1 and only passes its matrix on to its children.
    if (node.mesh >= 0 && node.mesh < int(m.meshes.size()))
        if (!appendMesh(m, m.meshes[node.mesh], world, d, err)) return false;
    for (int c : node.children)
        if (!appendNode(m, c, world, d, err, depth + 1)) return false;
    return true;
}

} // namespace

Result<std::shared_ptr<Mesh>> Mesh::loadFile(const std::string& file) {
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(skipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // The comparison is case-sensitive: only a name ending in exactly .glb is read as binary, any
    // other as JSON text.
    bool binary = file.size() >= 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
    bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                     : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!ok) return makeError(file + ": cannot load glTF: " + (err.empty() ? "unknown error" : err));

    MeshData d;
    std::string why;
    // A file that names no default scene gets its first one. If that index has no scene behind it,
    // the meshes are taken directly, each once and without a node transform.
    int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < int(model.scenes.size())) {
        for (int n : model.scenes[sceneIndex].nodes)
            if (!appendNode(model, n, Mat4(1), d, why, 0)) return makeError(file + ": " + why);
    } else {
        for (const tinygltf::Mesh& mesh : model.meshes)
            if (!appendMesh(model, mesh, Mat4(1), d, why)) return makeError(file + ": " + why);
    }
    // Also reached when the file has meshes but all their primitives were passed over, for example
    // because they are lines.
    if (d.positions.empty()) return makeError(file + ": no triangle meshes in the file");
    // Normals missing in the file are computed by create(); mixed files get them per vertex.
    bool anyMissing = false;
    for (const Vec3& n : d.normals)
        anyMissing |= n == Vec3(0);
    // One zero normal is enough to clear the whole list, so when only some primitives bring
    // normals, create() computes them for the others and for those alike.
    if (anyMissing) d.normals.clear();
    auto r = create(std::move(d));
    if (!r) return makeError(file + ": " + r.error());
    return r;
}

Result<std::shared_ptr<Mesh>> Mesh::loadResource(Engine& engine, const std::string& path) {
    // The path may leave out its ending; .glb is listed before .gltf.
    auto file = engine.resources().resolve(path, {".glb", ".gltf"});
    if (!file)
        return makeError("mesh '" + path + "' not found under " + engine.resources().assetsDir().string());
    auto mesh = loadFile(file->string());
    if (!mesh) return mesh;
    // The detail levels are part of the load: an error in them fails the whole mesh, even though
    // the main file was read.
    if (auto lods = loadDetailLevels(engine, path, **mesh); !lods) return makeError(lods.error());
    return mesh;
}

// Takes either a string, loaded as a resource path, or an object whose "shape" picks a generator.
// Fields that are left out get the defaults given below, while a field of the wrong kind is an
// error that names it.
Result<std::shared_ptr<Mesh>> meshFromValue(const Value& v, Engine& engine) {
    if (v.isString()) return loadResourceFor<Mesh>(engine, v.asString());
    if (!v.isObject()) return makeError(std::string("expected a mesh path or shape, got a ") + v.kindName());
    const Value* shape = v.find("shape");
    if (!shape || !shape->isString()) return makeError("mesh shape needs a \"shape\" name");
    auto num = [&](const char* key, float def) -> Result<float> {
        const Value* x = v.find(key);
        if (!x) return def;
        if (!x->isNumber()) return makeError(std::string("mesh field '") + key + "' must be a number");
        return float(x->asNumber());
    };
    // Reads n numbers into the front of a Vec3. With n = 2, as for a plane's size, z stays 0 and
    // is not used.
    auto vec = [&](const char* key, int n, Vec3 def) -> Result<Vec3> {
        const Value* x = v.find(key);
        if (!x) return def;
        Vec3 out(0);
        auto r = readFloats(&out.x, n, *x);
        if (!r) return makeError(std::string("mesh field '") + key + "': " + r.error());
        return out;
    };
    const std::string& s = shape->asString();
    // Read before the shape is looked at, so a "segments" that is not a number is an error even
    // for a box, which has no use for it. Fractions are cut off: 8.9 gives 8.
    auto segs = num("segments", s == "plane" ? 1.0f : 32.0f);
    if (!segs) return makeError(segs.error());
    int segments = int(*segs);
    if (s == "plane") {
        auto size = vec("size", 2, {1, 1, 0});
        if (!size) return makeError(size.error());
        return Mesh::plane(Vec2(size->x, size->y), segments);
    }
    if (s == "box") {
        auto size = vec("size", 3, {1, 1, 1});
        if (!size) return makeError(size.error());
        return Mesh::box(*size);
    }
    if (s == "sphere") {
        auto radius = num("radius", 0.5f);
        auto rings = num("rings", 16);
        if (!radius) return makeError(radius.error());
        if (!rings) return makeError(rings.error());
        return Mesh::sphere(*radius, segments, int(*rings));
    }
    if (s == "cylinder") {
        auto radius = num("radius", 0.5f);
        auto height = num("height", 1);
        if (!radius) return makeError(radius.error());
        if (!height) return makeError(height.error());
        return Mesh::cylinder(*radius, *height, segments);
    }
    if (s == "lathe") {
        const Value* prof = v.find("profile");
        if (!prof || !prof->isArray() || prof->asArray().size() < 2)
            return makeError("lathe needs a \"profile\" of at least two [radius, y] points");
        std::vector<Vec2> points;
        // Each point is a pair of radius and height, and the order in the file is the order handed
        // to the generator.
        for (const Value& p : prof->asArray()) {
            Vec2 q;
            auto r = readFloats(&q.x, 2, p);
            if (!r) return makeError("lathe profile: " + r.error());
            points.push_back(q);
        }
        return Mesh::lathe(points, segments);
    }
    return makeError("unknown mesh shape '" + s + "' (plane, box, sphere, cylinder, lathe)");
}

} // namespace pv
