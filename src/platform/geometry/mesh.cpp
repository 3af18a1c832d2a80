// Mesh storage, validation and the generated shapes.
#include "platform/geometry/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pv {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Sums the face normals at each vertex without normalising them first: a cross product's length is
// twice the triangle's area, so large triangles weigh more. The indices are used unchecked, so the
// caller must have validated them.
void computeNormals(MeshData& d) {
    d.normals.assign(d.positions.size(), Vec3(0));
    for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
        Vec3 n = glm::cross(d.positions[b] - d.positions[a], d.positions[c] - d.positions[a]);
        d.normals[a] += n;
        d.normals[b] += n;
        d.normals[c] += n;
    }
    for (Vec3& n : d.normals) {
        float len = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out or have no area, has no
        // direction to normalise; it gets straight up instead of a division by zero.
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

// A quad from four corners given counter-clockwise as seen from the front.
void addQuad(MeshData& d, Vec3 a, Vec3 b, Vec3 c, Vec3 e, Vec3 normal) {
    // Taken before the corners are appended, so the indices point at this quad's own four
    // vertices. Sharing none with neighbouring quads keeps the edges between them hard.
    uint32_t base = static_cast<uint32_t>(d.positions.size());
    d.positions.insert(d.positions.end(), {a, b, c, e});
    d.normals.insert(d.normals.end(), 4, normal);
    d.uvs.insert(d.uvs.end(), {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)});
    d.indices.insert(d.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> mustCreate(MeshData d) {
    auto r = Mesh::create(std::move(d));
    // Shape code is expected to produce valid data, so a failure here is a programming error
    // rather than something to report to the caller.
    assert(r.ok());
    return *r;
}

} // namespace

Result<std::shared_ptr<Mesh>> Mesh::create(MeshData data) {
    const size_t n = data.positions.size();
    if (n == 0) return makeError("mesh has no vertices");
    if (data.indices.size() % 3 != 0) return makeError("mesh index count is not a multiple of 3");
    // Must come before computeNormals and the box loops below, which index positions without
    // checking.
    for (uint32_t i : data.indices)
        if (i >= n) return makeError("mesh index " + std::to_string(i) + " is out of range");
    // Bounds, hulls and the draw all go wrong on an infinite or undefined corner.
    for (const Vec3& p : data.positions)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return makeError("mesh has a vertex position that is not a finite number");
    if (!data.uvs.empty() && data.uvs.size() != n)
        return makeError("mesh has a different number of uvs and positions");
    if (!data.normals.empty() && data.normals.size() != n)
        return makeError("mesh has a different number of normals and positions");
    if (data.normals.empty()) computeNormals(data);
    if (data.uvs.empty()) data.uvs.assign(n, Vec2(0));
    // Filled in before the range check and the box loop, so subMeshBounds_ has one entry per
    // sub-mesh even when the caller named none.
    if (data.subMeshes.empty()) data.subMeshes.push_back({0, static_cast<uint32_t>(data.indices.size())});
    for (const SubMesh& s : data.subMeshes)
        if (s.firstIndex + s.indexCount > data.indices.size())
            return makeError("sub-mesh range is out of range");

    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<Mesh> mesh(new Mesh());
    // Starts from a real vertex, because a default Bounds sits at the origin and would stretch the
    // box to there for a mesh lying elsewhere.
    mesh->bounds_.min = mesh->bounds_.max = data.positions[0];
    for (const Vec3& p : data.positions)
        mesh->bounds_.include(p);
    // Each part's own box: a pass leaves out the parts of a mesh it cannot see.
    for (const SubMesh& s : data.subMeshes) {
        Bounds b{data.positions[0], data.positions[0]};
        // A sub-mesh without indices keeps a point-sized box at the first vertex, so its entry
        // still exists and later indices stay aligned with subMeshes.
        if (s.indexCount) b.min = b.max = data.positions[data.indices[s.firstIndex]];
        for (uint32_t i = s.firstIndex; i < s.firstIndex + s.indexCount; ++i)
            b.include(data.positions[data.indices[i]]);
        mesh->subMeshBounds_.push_back(b);
    }
    // Moved last, since the loops above still read data.
    mesh->data_ = std::move(data);
    return mesh;
}

Result<void> Mesh::setLods(float ownError, std::vector<MeshLod> lods) {
    float previous = ownError;
    for (size_t i = 0; i < lods.size(); ++i) {
        if (!lods[i].mesh) return makeError("detail level " + std::to_string(i + 1) + " has no mesh");
        // Written as a negated comparison so that a NaN error is refused too, as is one equal to
        // the previous level's.
        if (!(lods[i].silhouetteError > previous))
            return makeError("detail level " + std::to_string(i + 1) +
                             ": its silhouette error must be larger than the finer level's");
        previous = lods[i].silhouetteError;
    }
    // Assigned only after every level has passed, so a refused list leaves the mesh's old levels
    // in place.
    silhouetteError_ = ownError;
    lods_ = std::move(lods);
    return {};
}

Mesh& Mesh::levelFor(float pixelsPerUnit, float maxPixelError) {
    Mesh* best = this;
    for (const MeshLod& l : lods_) {
        // Errors grow along the list, so nothing after the first failure can fit. With errors 0.03
        // and 0.1, 10 pixels per unit and a limit of 0.5, the first covers 0.3 pixels and is
        // taken, the second covers 1 and ends the search.
        if (l.silhouetteError * pixelsPerUnit > maxPixelError) break;
        best = l.mesh.get();
    }
    return *best;
}

std::shared_ptr<Mesh> Mesh::plane(Vec2 size, int segments) {
    // At least one segment, as the count is a divisor below.
    segments = std::clamp(segments, 1, maxSegments);
    MeshData d;
    for (int j = 0; j <= segments; ++j) {
        for (int i = 0; i <= segments; ++i) {
            float u = float(i) / segments, v = float(j) / segments;
            d.positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            d.normals.push_back({0, 1, 0});
            d.uvs.push_back({u, v});
        }
    }
    // Each grid line has one vertex more than segments: 4 segments give 25 vertices and 32
    // triangles.
    const uint32_t row = segments + 1;
    for (int j = 0; j < segments; ++j) {
        for (int i = 0; i < segments; ++i) {
            uint32_t a = j * row + i, b = a + 1, c = a + row, e = c + 1;
            // Counter-clockwise seen from +y.
            d.indices.insert(d.indices.end(), {a, c, b, b, c, e});
        }
    }
    return mustCreate(std::move(d));
}

std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
    Vec3 h = size * 0.5f;
    MeshData d;
    addQuad(d, {-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {0, 0, 1});
    addQuad(d, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {0, 0, -1});
    addQuad(d, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {1, 0, 0});
    addQuad(d, {-h.x, -h.y, -h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-1, 0, 0});
    addQuad(d, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}, {0, 1, 0});
    addQuad(d, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {0, -1, 0});
    return mustCreate(std::move(d));
}

std::shared_ptr<Mesh> Mesh::sphere(float radius, int segments, int rings) {
    segments = std::clamp(segments, 3, maxSegments);
    rings = std::clamp(rings, 2, maxSegments);
    MeshData d;
    for (int r = 0; r <= rings; ++r) {
        float v = float(r) / rings;
        float phi = v * kPi; // from the top
        // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
        // would squeeze the whole texture backwards into the final segment.
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments;
            float theta = u * 2 * kPi;
            Vec3 n(std::sin(phi) * std::sin(theta), std::cos(phi), std::sin(phi) * std::cos(theta));
            d.positions.push_back(n * radius);
            d.normals.push_back(n);
            d.uvs.push_back({u, 1 - v});
        }
    }
    const uint32_t row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = r * row + s, b = a + 1, c = a + row, e = c + 1;
            // At the top ring a and b meet in the pole, and at the bottom ring c and e do, so the
            // triangle that would have no area is left out.
            if (r != 0) d.indices.insert(d.indices.end(), {a, c, b});
            if (r != rings - 1) d.indices.insert(d.indices.end(), {b, c, e});
        }
    }
    return mustCreate(std::move(d));
}

std::shared_ptr<Mesh> Mesh::cylinder(float radius, float height, int segments) {
    float h = height * 0.5f;
    // Both ends lie on the axis, so the flat discs come from the first and last profile edges and
    // lathe adds no caps.
    return lathe({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments);
}

std::shared_ptr<Mesh> Mesh::lathe(const std::vector<Vec2>& profileIn, int segments) {
    segments = std::clamp(segments, 3, maxSegments);
    std::vector<Vec2> profile = profileIn;
    if (profile.size() < 2) profile = {{0.5f, 0}, {0.5f, 1}};
    MeshData d;
    // Each profile edge becomes its own band with flat-shaded seams between bands whose
    // direction turns sharply, so a cylinder keeps crisp rims but a smooth pin stays smooth.
    float totalLength = 0;
    for (size_t i = 1; i < profile.size(); ++i)
        totalLength += glm::length(profile[i] - profile[i - 1]);
    // A profile whose points all coincide would otherwise divide by zero in v0 and v1.
    if (totalLength <= 0) totalLength = 1;
    float along = 0;
    auto edgeNormal = [&](size_t i) { // 2D outward normal of edge i → i+1 in (r, y)
        Vec2 t = profile[i + 1] - profile[i];
        float len = glm::length(t);
        // Points outward only when the profile runs bottom to top: an upward edge (0, 1) gives (1,
        // 0). Reversing the profile turns the normals inward.
        return len > 0 ? Vec2(t.y, -t.x) / len : Vec2(1, 0);
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        Vec2 n0 = edgeNormal(i), n1 = n0;
        Vec2 nPrev = i > 0 ? edgeNormal(i - 1) : n0;
        Vec2 nNext = i + 2 < profile.size() ? edgeNormal(i + 1) : n0;
        // Smooth across joints that bend by less than about 40 degrees.
        if (glm::dot(nPrev, n0) > 0.77f) n0 = glm::normalize(nPrev + n0);
        // Blends from the edge's own normal, not the already smoothed n0. The next band forms the
        // same sum for its start, so shading matches across the joint although the vertices are
        // separate.
        if (glm::dot(nNext, n1) > 0.77f) n1 = glm::normalize(nNext + n1);
        float seg = glm::length(profile[i + 1] - profile[i]);
        // Texture v follows the distance along the profile. A cylinder of radius 0.5 and height 1
        // has length 2, so its side runs from 0.25 to 0.75.
        float v0 = along / totalLength, v1 = (along + seg) / totalLength;
        along += seg;
        uint32_t base = static_cast<uint32_t>(d.positions.size());
        for (int s = 0; s <= segments; ++s) {
            float u = float(s) / segments;
            float theta = u * 2 * kPi;
            float cs = std::cos(theta), sn = std::sin(theta);
            Vec2 p[2] = {profile[i], profile[i + 1]};
            Vec2 nn[2] = {n0, n1};
            float vv[2] = {v0, v1};
            for (int k = 0; k < 2; ++k) {
                d.positions.push_back({p[k].x * sn, p[k].y, p[k].x * cs});
                Vec3 n(nn[k].x * sn, nn[k].y, nn[k].x * cs);
                d.normals.push_back(glm::length(n) > 0 ? glm::normalize(n) : Vec3(0, 1, 0));
                d.uvs.push_back({u, vv[k]});
            }
        }
        for (int s = 0; s < segments; ++s) {
            // Vertices were pushed in lower, upper pairs, hence the step of 2 per column.
            uint32_t a = base + 2 * s, b = a + 1, c = a + 2, e = a + 3;
            // a,c on the lower ring; b,e on the upper ring; outward winding.
            d.indices.insert(d.indices.end(), {a, c, b, b, c, e});
        }
    }
    // Caps where the profile ends off the axis.
    auto cap = [&](Vec2 p, float ny) {
        if (p.x <= 1e-6f) return;
        // The cap gets its own centre and rim vertices, so its flat normal does not mix with the
        // side's.
        uint32_t centre = static_cast<uint32_t>(d.positions.size());
        d.positions.push_back({0, p.y, 0});
        d.normals.push_back({0, ny, 0});
        d.uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float theta = float(s) / segments * 2 * kPi;
            d.positions.push_back({p.x * std::sin(theta), p.y, p.x * std::cos(theta)});
            d.normals.push_back({0, ny, 0});
            d.uvs.push_back({0.5f + 0.5f * std::sin(theta), 0.5f + 0.5f * std::cos(theta)});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = centre + 1 + s, b = a + 1;
            if (ny > 0)
                d.indices.insert(d.indices.end(), {centre, a, b});
            else
                d.indices.insert(d.indices.end(), {centre, b, a});
        }
    };
    cap(profile.front(), -1);
    cap(profile.back(), 1);
    return mustCreate(std::move(d));
}

} // namespace pv
