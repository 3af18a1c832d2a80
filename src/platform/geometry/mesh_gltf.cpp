// glTF 2.0 loading (tinygltf, linked as the Debian shared library) and the scene-file forms of a
// mesh (resource path or generated shape).
#include "platform/core/engine.h"
#include "platform/core/file_read.h"
#include "platform/geometry/mesh.h"
#include "platform/json/json_file.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace pv {

namespace {

// Pictures inside glTF files are not used: materials come from our own material files.
bool skipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*) {
    // Returning true reports the picture as loaded, so a file whose pictures could not be decoded
    // still loads as geometry.
    return true;
}

// A mesh of the game has a few thousand vertices. A few bytes of JSON can reuse one accessor in
// thousands of primitives, so the totals of a file are capped, not only each accessor.
constexpr size_t kMaxVertices = size_t(1) << 20;
// Three indices for each vertex allowed above: 3145728 indices, or 1048576 triangles.
constexpr size_t kMaxIndices = size_t(3) << 20;

// Where an accessor's elements lie in memory, checked against its view and buffer in full
// (without wrapping) before anything is read.
struct Span {
    // Borrowed from the model's buffer, so a Span must not outlive the model. It is null when
    // count is 0.
    const unsigned char* first = nullptr;
    // Bytes from the start of one element to the start of the next; larger than the element itself
    // when attributes are interleaved.
    size_t stride = 0;
    size_t count = 0;
    const unsigned char* at(size_t i) const { return first + i * stride; }
};

// Follows accessor to buffer view to buffer, checking each index before it is used and then the
// byte ranges, so callers may read elements 0 to count - 1 without further checks. The caller
// gives elementSize because it has already matched the component type; a bad index is reported
// here, which lets callers skip their own type check for it.
Result<Span> accessorSpan(const tinygltf::Model& m, int index, size_t elementSize) {
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || index >= int(m.accessors.size())) return makeError(name + " does not exist");
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    // A sparse accessor keeps replacement values elsewhere; reading its view alone would give
    // wrong numbers.
    if (a.sparse.isSparse) return makeError(name + " is sparse, which is not supported");
    // An index left out of the file is -1, so the test below zero covers a missing view as well as
    // a bad one.
    if (a.bufferView < 0 || a.bufferView >= int(m.bufferViews.size()))
        return makeError(name + " has no buffer view");
    const tinygltf::BufferView& v = m.bufferViews[size_t(a.bufferView)];
    const std::string viewName = "buffer view " + std::to_string(a.bufferView);
    if (v.buffer < 0 || v.buffer >= int(m.buffers.size()))
        return makeError(viewName + " names buffer " + std::to_string(v.buffer) + ", which does not exist");
    const tinygltf::Buffer& b = m.buffers[size_t(v.buffer)];
    // The sum is checked for wrapping before it is compared; a wrapped sum would be small and pass
    // as inside the buffer.
    size_t viewEnd = 0;
    if (__builtin_add_overflow(v.byteOffset, v.byteLength, &viewEnd) || viewEnd > b.data.size())
        return makeError(viewName + " reaches past the end of buffer " + std::to_string(v.buffer));
    // A stride of 0 means the elements are tightly packed, so the step is the element's own size.
    const size_t stride = v.byteStride ? v.byteStride : elementSize;
    if (stride < elementSize)
        return makeError(viewName + ": byte stride " + std::to_string(stride) +
                         " is shorter than an element of " + name + " (" + std::to_string(elementSize) +
                         " bytes)");
    // Leaves before count - 1 is computed below, which would wrap to the largest size_t.
    if (a.count == 0) return Span{nullptr, stride, 0};
    size_t end = 0; // one past the last byte read, from the start of the view
    // The last element needs its own bytes but no padding after it. Ten elements of 12 bytes at
    // stride 32 end at 32 * 9 + 12 = 300, plus the accessor's offset, and that must fit in the
    // view. Any step that wraps counts as past the end.
    if (__builtin_mul_overflow(stride, a.count - 1, &end) || __builtin_add_overflow(end, elementSize, &end) ||
        __builtin_add_overflow(end, a.byteOffset, &end) || end > v.byteLength)
        return makeError(name + " (" + std::to_string(a.count) + " elements) reads past the end of " +
                         viewName);
    // Both offsets add up: the view's from the start of the buffer, the accessor's from the start
    // of the view.
    return Span{b.data.data() + v.byteOffset + a.byteOffset, stride, a.count};
}

// Reads accessor index as n floats per element.
bool readFloats(const tinygltf::Model& m, int index, int n, std::vector<float>& out, std::string& err) {
    // A bad index skips the type check and is turned into an error by accessorSpan.
    if (index >= 0 && index < int(m.accessors.size())) {
        const tinygltf::Accessor& a = m.accessors[size_t(index)];
        if (a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
            tinygltf::GetNumComponentsInType(a.type) != n) {
            err = "accessor " + std::to_string(index) + " is not " + std::to_string(n) + " floats";
            return false;
        }
    }
    auto span = accessorSpan(m, index, sizeof(float) * size_t(n));
    if (!span) {
        err = span.error();
        return false;
    }
    // Refused before the resize, so the count in the file cannot ask for a larger allocation than
    // the cap allows.
    if (span->count > kMaxVertices) {
        err = "accessor " + std::to_string(index) + " has more than " + std::to_string(kMaxVertices) +
              " elements";
        return false;
    }
    // The result is flat: element i starts at i * n, and callers get the element count back by
    // dividing by n.
    out.resize(span->count * size_t(n));
    // Copied element by element because the stride may leave gaps, and with memcpy because the
    // file's offsets need not be aligned for a float.
    for (size_t i = 0; i < span->count; ++i)
        std::memcpy(&out[i * size_t(n)], span->at(i), sizeof(float) * size_t(n));
    return true;
}

// Widens 8-, 16- or 32-bit indices to uint32_t. The values are not compared with a vertex count
// here; appendMesh does that, since it knows the primitive.
bool readIndices(const tinygltf::Model& m, int index, std::vector<uint32_t>& out, std::string& err) {
    // Stays 0 just when the index names no accessor, and accessorSpan refuses that before the size
    // matters.
    size_t size = 0;
    if (index >= 0 && index < int(m.accessors.size())) {
        const tinygltf::Accessor& a = m.accessors[size_t(index)];
        if (a.type == TINYGLTF_TYPE_SCALAR && a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE)
            size = 1;
        else if (a.type == TINYGLTF_TYPE_SCALAR && a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
            size = 2;
        else if (a.type == TINYGLTF_TYPE_SCALAR && a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            size = 4;
        else {
            err = "index accessor " + std::to_string(index) + " is not unsigned 8-, 16- or 32-bit numbers";
            return false;
        }
    }
    auto span = accessorSpan(m, index, size);
    if (!span) {
        err = "indices: " + span.error();
        return false;
    }
    if (span->count > kMaxIndices) {
        err = "index accessor " + std::to_string(index) + " has more than " + std::to_string(kMaxIndices) +
              " elements";
        return false;
    }
    out.resize(span->count);
    for (size_t i = 0; i < span->count; ++i) {
        const unsigned char* p = span->at(i);
        if (size == 1)
            out[i] = p[0];
        else if (size == 2) {
            // Goes through a local because p may sit at an odd address, where a direct 16-bit read
            // is not allowed.
            uint16_t x;
            std::memcpy(&x, p, 2);
            out[i] = x;
        } else
            std::memcpy(&out[i], p, 4);
    }
    return true;
}

// The node's transform relative to its parent. A full matrix wins over separate parts; a part that
// is absent has an empty list and is left out, so a node with none of them gives the identity.
Mat4 nodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        // Both glTF and glm store matrices by column, so i / 4 is the column and i % 4 the row:
        // numbers 12, 13 and 14 land in m[3] as the translation.
        for (int i = 0; i < 16; ++i)
            m[i / 4][i % 4] = float(n.matrix[i]);
        return m;
    }
    // Built as translation * rotation * scale, so a point is scaled first, then turned, then
    // moved. Another order would give a different pose.
    Mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m,
                           Vec3(float(n.translation[0]), float(n.translation[1]), float(n.translation[2])));
    // glTF lists a rotation as x, y, z, w while the constructor takes w first, hence element 3 in
    // front.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(
            Quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2])));
    if (n.scale.size() == 3) m = glm::scale(m, Vec3(float(n.scale[0]), float(n.scale[1]), float(n.scale[2])));
    return m;
}

// Appends the mesh's triangle primitives to d with world already applied, one submesh per
// primitive. On failure d may hold part of the mesh, so the caller has to discard it, as fromGltf
// does by returning the error.
bool appendMesh(const tinygltf::Model& m, const tinygltf::Mesh& mesh, const Mat4& world, MeshData& d,
                std::string& err) {
    // Normals need the inverse transpose to stay at right angles to a surface under uneven scale:
    // with scale (2, 1, 1) a normal's x is multiplied by 0.5, not 2. The translation is dropped by
    // taking the 3x3 part.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(world)));
    for (const tinygltf::Primitive& prim : mesh.primitives) {
        // A mode of -1 is one that was not set, which glTF reads as triangles. Points, lines,
        // strips and fans are passed over without an error.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) continue;
        // Fresh for each primitive: a missing attribute leaves its list empty, and the size tests
        // below rely on that.
        std::vector<float> p, n, uv;
        if (!readFloats(m, pos->second, 3, p, err)) return false;
        size_t count = p.size() / 3;
        if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
            if (!readFloats(m, it->second, 3, n, err)) return false;
        if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
            if (!readFloats(m, it->second, 2, uv, err)) return false;
        std::vector<uint32_t> idx;
        if (prim.indices >= 0) {
            if (!readIndices(m, prim.indices, idx, err)) return false;
        } else {
            // Without an index accessor the vertices are used in file order, so indices 0, 1, 2
            // and so on are written out and the rest of the code has one case to handle.
            idx.resize(count);
            for (size_t i = 0; i < count; ++i)
                idx[i] = uint32_t(i);
        }
        // Tests the totals with this primitive included, before anything of it is appended. The
        // cap also keeps base + i well inside 32 bits.
        if (d.positions.size() + count > kMaxVertices || d.indices.size() + idx.size() > kMaxIndices) {
            err = "more than " + std::to_string(kMaxVertices) + " vertices or " +
                  std::to_string(kMaxIndices) + " indices in all";
            return false;
        }
        // Indices in the file count from the primitive's own first vertex. With 100 vertices
        // already in d, base is 100 and index 3 is stored as 103.
        uint32_t base = uint32_t(d.positions.size());
        // A normal list that is missing or of another length is ignored; its vertices get zero
        // normals, which fromGltf takes as the sign that normals must be computed.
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
        // The loops below work on whole triples; a remainder would leave a partial triangle in the
        // submesh.
        if (idx.size() % 3 != 0) {
            err = "triangle index count is not a multiple of 3";
            return false;
        }
        // Mirroring x turns a triangle inside out, so the last two corners trade places: 0, 1, 2
        // becomes 0, 2, 1.
        for (size_t t = 0; t + 2 < idx.size(); t += 3)
            std::swap(idx[t + 1], idx[t + 2]);
        // Taken before the indices are appended, so the first number is where this primitive's run
        // begins.
        SubMesh sub{uint32_t(d.indices.size()), uint32_t(idx.size())};
        for (uint32_t i : idx) {
            // Compared with this primitive's vertex count, not the total: a larger value could
            // otherwise reach vertices of another primitive, or none at all.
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

// glTF nodes form a tree: a node met twice is a loop or shared, and sharing lets a small file
// list a mesh billions of times.
bool appendNode(const tinygltf::Model& m, int nodeIndex, const Mat4& parent, MeshData& d, std::string& err,
                std::vector<bool>& seen, int depth) {
    // Child and root indices come straight from the file, so the range is checked before seen and
    // nodes are indexed.
    if (nodeIndex < 0 || nodeIndex >= int(m.nodes.size())) {
        err = "node " + std::to_string(nodeIndex) + " does not exist";
        return false;
    }
    if (seen[size_t(nodeIndex)]) {
        err = "node " + std::to_string(nodeIndex) + " appears twice in the node tree";
        return false;
    }
    // Scene roots are at depth 0, so a node at depth 64 is still accepted and one at 65 is
    // refused. This bounds the recursion.
    if (depth > 64) {
        err = "nodes nested more than 64 deep";
        return false;
    }
    // Marked before the children are visited, so a node that lists itself or an ancestor is caught
    // on the way down. The mark is kept after returning, which also catches a node shared by two
    // parents.
    seen[size_t(nodeIndex)] = true;
    const tinygltf::Node& node = m.nodes[size_t(nodeIndex)];
    // The parent goes on the left: a point passes through the node's own transform first, then
    // through those of its ancestors.
    Mat4 world = parent * nodeMatrix(node);
    if (node.mesh >= 0 && node.mesh < int(m.meshes.size()))
        if (!appendMesh(m, m.meshes[size_t(node.mesh)], world, d, err)) return false;
    // A node without a valid mesh still gets here, as it may just group or place its children.
    for (int c : node.children)
        if (!appendNode(m, c, world, d, err, seen, depth + 1)) return false;
    return true;
}

// The game's meshes are under 200 KB each; a file or buffer past this is not a mesh of ours.
constexpr size_t kMaxGltfFileBytes = size_t(256) << 20;

// The buffers a .gltf names by "uri" are read through the same capped reader as every file, so
// that a uri of "." (a folder) or of a FIFO or device is an error instead of a huge allocation.
bool readBuffer(std::vector<unsigned char>* out, std::string* err, const std::string& path, void*) {
    auto bytes = readFileCapped(path, kMaxGltfFileBytes, path);
    if (!bytes) {
        // Appended, not assigned, so messages already in the string are kept.
        if (err) *err += bytes.error() + "\n";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}

} // namespace

// The file's own folder is passed on as the base, so that buffers named by a relative uri are
// looked for next to the file.
Result<std::shared_ptr<Mesh>> Mesh::loadFile(const std::string& file) {
    auto bytes = readFileCapped(file, kMaxGltfFileBytes, file);
    if (!bytes) return makeError(bytes.error());
    return fromGltf(*bytes, file, std::filesystem::path(file).parent_path().string());
}

Result<std::shared_ptr<Mesh>> Mesh::fromGltf(const std::string& bytes, const std::string& label,
                                             const std::string& baseDir) {
    // Bytes can also come from a caller other than loadFile, so the cap is repeated here. It also
    // makes the casts of the size to unsigned below lossless.
    if (bytes.size() > kMaxGltfFileBytes) return makeError(label + ": larger than 256 MB");
    // A .glb starts with "glTF"; its JSON is the first chunk, after a 12-byte header and the
    // chunk's 8-byte length and type.
    const bool binary = bytes.compare(0, 4, "glTF") == 0;
    // For a .gltf the whole input is JSON; for a .glb the view is narrowed to the first chunk.
    std::string_view json = bytes;
    if (binary) {
        uint32_t jsonLength = 0;
        // The length sits at bytes 12 to 15 and the JSON starts at byte 20 (12 + 8). An input
        // shorter than that keeps length 0 and yields an empty view. A length larger than the
        // input is cut by substr at the end of the bytes.
        if (bytes.size() >= 20) std::memcpy(&jsonLength, bytes.data() + 12, 4);
        json = std::string_view(bytes).substr(std::min<size_t>(20, bytes.size()), jsonLength);
    }
    // tinygltf turns "extras" into its own tree by recursion.
    if (size_t line = lineNestedTooDeep(json))
        return makeError(label + ": cannot load glTF: nested more than " + std::to_string(kMaxJsonDepth) +
                         " levels deep at line " + std::to_string(line));

    tinygltf::TinyGLTF loader;
    // Set before parsing, since pictures are met while the file is being loaded.
    loader.SetImageLoader(skipImage, nullptr);
    // The order is fixed: exists, expand path, read, write, user data. Writing is left null
    // because the loader is used just for loading.
    loader.SetFsCallbacks({tinygltf::FileExists, tinygltf::ExpandFilePath, readBuffer, nullptr, nullptr});
    tinygltf::Model model;
    std::string err, warn;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    bool ok = false;
    // The library throws on some broken files (a .glb with an empty buffer reads element 0 of an
    // empty list with at()); its exceptions stop here.
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, data, unsigned(bytes.size()), baseDir)
                    : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), unsigned(bytes.size()),
                                                 baseDir);
    } catch (const std::exception& e) {
        return makeError(label + ": cannot load glTF: " + e.what());
    }
    // Reports failures the library returns rather than throws; its text may be empty, hence the
    // fallback.
    if (!ok) return makeError(label + ": cannot load glTF: " + (err.empty() ? "unknown error" : err));

    MeshData d;
    std::string why;
    // A file that names no default scene has -1 here, and its first scene is taken.
    int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex < int(model.scenes.size())) {
        // One list for the whole scene, so a node reached from two different roots is refused too.
        std::vector<bool> seen(model.nodes.size());
        for (int n : model.scenes[size_t(sceneIndex)].nodes)
            if (!appendNode(model, n, Mat4(1), d, why, seen, 0)) return makeError(label + ": " + why);
    } else {
        // Without a usable scene no node places the meshes, so each is taken once, untransformed.
        for (const tinygltf::Mesh& mesh : model.meshes)
            if (!appendMesh(model, mesh, Mat4(1), d, why)) return makeError(label + ": " + why);
    }
    // Covers files whose primitives were all passed over, for example one with nothing but lines.
    if (d.positions.empty()) return makeError(label + ": no triangle meshes in the file");
    // Normals missing in the file are computed by create(); mixed files get them per vertex.
    bool anyMissing = false;
    // A zero vector is what appendMesh stores for a missing normal. The mirrored x is then -0,
    // which still compares equal to 0.
    for (const Vec3& n : d.normals)
        anyMissing |= n == Vec3(0);
    // One zero normal empties the whole list, so normals that other primitives did bring are
    // dropped as well.
    if (anyMissing) d.normals.clear();
    auto r = create(std::move(d));
    if (!r) return makeError(label + ": " + r.error());
    return r;
}

// Finds the file, loads it, then attaches the levels described next to it. A fault in that
// description fails the whole mesh instead of giving one without levels.
Result<std::shared_ptr<Mesh>> Mesh::loadResource(Engine& engine, const std::string& path) {
    auto file = engine.resources().resolve(path, {".glb", ".gltf"});
    if (!file)
        return makeError("mesh '" + path + "' not found under " + engine.resources().assetsDir().string());
    auto mesh = loadFile(file->string());
    if (!mesh) return mesh;
    if (auto lods = loadDetailLevels(engine, path, **mesh); !lods) return makeError(lods.error());
    return mesh;
}

// A string is a path and goes through the engine's resources; an object describes a shape to
// generate. The helpers below return the default for an absent field and an error naming the key
// for a bad one.
Result<std::shared_ptr<Mesh>> meshFromValue(const Value& v, Engine& engine) {
    if (v.isString()) return loadResourceFor<Mesh>(engine, v.asString());
    if (!v.isObject()) return makeError(std::string("expected a mesh path or shape, got a ") + v.kindName());
    const Value* shape = v.find("shape");
    if (!shape || !shape->isString()) return makeError("mesh shape needs a \"shape\" name");
    // Sizes up to kMaxShapeSize metres and counts up to Mesh::maxSegments: beyond that a shape is
    // a typing mistake, or a way to make the game allocate gigabytes.
    constexpr double kMaxShapeSize = 1e6;
    auto fieldError = [](const char* key, const std::string& why) {
        return makeError(std::string("mesh field '") + key + "': " + why);
    };
    auto size = [&](const char* key, float def) -> Result<float> {
        const Value* x = v.find(key);
        if (!x) return def;
        if (!x->isNumber()) return fieldError(key, "must be a number");
        // Written as a negated range so that NaN, which fails every comparison, is refused too.
        if (!(x->asNumber() > 0 && x->asNumber() <= kMaxShapeSize))
            return fieldError(key, numberOutOfRange("a number above 0, at most 1e+06", x->asNumber()));
        return float(x->asNumber());
    };
    auto count = [&](const char* key, int def, int least) -> Result<int> {
        const Value* x = v.find(key);
        if (!x) return def;
        if (!x->isNumber()) return fieldError(key, "must be a whole number");
        double n = x->asNumber();
        // The range is tested before the cast, because converting a double that does not fit in an
        // int is undefined. 2.5 fails the floor test.
        if (!(n >= least && n <= Mesh::maxSegments && std::floor(n) == n))
            return fieldError(key, numberOutOfRange("a whole number from " + std::to_string(least) + " to " +
                                                        std::to_string(Mesh::maxSegments),
                                                    n));
        return int(n);
    };
    // Reads n components in order from x; those beyond n stay 0. Unlike size, it takes a list, and
    // each number in it must be above 0.
    auto vec = [&](const char* key, int n, Vec3 def) -> Result<Vec3> {
        const Value* x = v.find(key);
        if (!x) return def;
        Vec3 out(0);
        // This is the overload for JSON values, not the accessor reader above. It writes through
        // &out.x, so the components must lie next to each other.
        auto r = readFloats(&out.x, n, *x);
        if (!r) return fieldError(key, r.error());
        for (const Value& e : x->asArray())
            if (!(e.asNumber() > 0 && e.asNumber() <= kMaxShapeSize))
                return fieldError(key, numberOutOfRange("numbers above 0, at most 1e+06", e.asNumber()));
        return out;
    };
    const std::string& s = shape->asString();
    // Read before the shape is known, so a bad "segments" is an error even for a box, which does
    // not use it. A plane may have 1 segment per side; the round shapes need 3, the fewest that
    // enclose an area.
    auto segments = count("segments", s == "plane" ? 1 : 32, s == "plane" ? 1 : 3);
    if (!segments) return makeError(segments.error());
    if (s == "plane") {
        // Two numbers are read, so the default's third component is a filler that plane() does not
        // get.
        auto sz = vec("size", 2, {1, 1, 0});
        if (!sz) return makeError(sz.error());
        return Mesh::plane(Vec2(sz->x, sz->y), *segments);
    }
    if (s == "box") {
        auto sz = vec("size", 3, {1, 1, 1});
        if (!sz) return makeError(sz.error());
        return Mesh::box(*sz);
    }
    if (s == "sphere") {
        auto radius = size("radius", 0.5f);
        auto rings = count("rings", 16, 2);
        if (!radius) return makeError(radius.error());
        if (!rings) return makeError(rings.error());
        return Mesh::sphere(*radius, *segments, *rings);
    }
    if (s == "cylinder") {
        auto radius = size("radius", 0.5f);
        auto height = size("height", 1);
        if (!radius) return makeError(radius.error());
        if (!height) return makeError(height.error());
        return Mesh::cylinder(*radius, *height, *segments);
    }
    if (s == "lathe") {
        const Value* prof = v.find("profile");
        // The length is checked before any point is read; two points are the fewest that make a
        // line to turn around the axis.
        if (!prof || !prof->isArray() || prof->asArray().size() < 2 ||
            prof->asArray().size() > size_t(Mesh::maxSegments))
            return makeError("lathe needs a \"profile\" of 2 to " + std::to_string(Mesh::maxSegments) +
                             " [radius, y] points");
        std::vector<Vec2> points;
        for (const Value& p : prof->asArray()) {
            Vec2 q;
            auto r = readFloats(&q.x, 2, p);
            if (!r) return makeError("lathe profile: " + r.error());
            // Radius 0 is allowed so that a profile can close on the axis, and y may be negative.
            // The point is already known to hold two numbers, which the message relies on.
            if (!(q.x >= 0 && q.x <= kMaxShapeSize && std::fabs(q.y) <= kMaxShapeSize))
                return makeError("lathe profile: expected [radius, y] with radius 0 to 1e+06 and y -1e+06 to "
                                 "1e+06, got [" +
                                 numberToText(p.asArray()[0].asNumber()) + ", " +
                                 numberToText(p.asArray()[1].asNumber()) + "]");
            points.push_back(q);
        }
        return Mesh::lathe(points, *segments);
    }
    return makeError("unknown mesh shape '" + s + "' (plane, box, sphere, cylinder, lathe)");
}

} // namespace pv
