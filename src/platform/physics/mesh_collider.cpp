// Convex hulls: the hull is computed once per build (which also tells a flat or empty point set
// from a solid one), shrunk by Bullet's collision margin so the rounded hull keeps the mesh's
// size, and measured for volume and centroid by splitting it into tetrahedra.
#include "platform/physics/mesh_collider.h"

#include "platform/physics/physics_object.h"
#include "platform/render/mesh.h"

#include <LinearMath/btConvexHullComputer.h>

#include <cmath>

namespace pv {

namespace {

constexpr float kHullMargin = 0.01f;

struct Hull {
    btConvexHullComputer computer;
    float volume = 0;
    btVector3 centroid{0, 0, 0};
};

// Computes the hull of pts; false when they do not enclose a volume.
bool computeHull(const std::vector<Vec3>& pts, Vec3 scale, float shrink, Hull& out) {
    std::vector<float> coords;
    coords.reserve(pts.size() * 3);
    for (Vec3 p : pts) {
        Vec3 q = p * scale;
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return false;
        coords.insert(coords.end(), {q.x, q.y, q.z});
    }
    btConvexHullComputer& h = out.computer;
    h.compute(coords.data(), 3 * sizeof(float), static_cast<int>(pts.size()), shrink, 0.25f);
    if (h.vertices.size() < 4 || h.faces.size() < 4) return false;
    btVector3 ref(0, 0, 0);
    for (int i = 0; i < h.vertices.size(); ++i)
        ref += h.vertices[i];
    ref /= static_cast<btScalar>(h.vertices.size());
    double vol = 0;
    btVector3 moment(0, 0, 0);
    for (int f = 0; f < h.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &h.edges[h.faces[f]];
        const btVector3& a = h.vertices[first->getSourceVertex()];
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        for (; e->getNextEdgeOfFace() != first; e = e->getNextEdgeOfFace()) {
            const btVector3& b = h.vertices[e->getSourceVertex()];
            const btVector3& c = h.vertices[e->getTargetVertex()];
            btScalar v = (a - ref).dot((b - ref).cross(c - ref)) / 6;
            vol += v;
            moment += (ref + a + b + c) * (v / 4);
        }
    }
    if (!(std::fabs(vol) > 1e-9)) return false;
    out.volume = static_cast<float>(std::fabs(vol));
    out.centroid = moment / static_cast<btScalar>(vol);
    return true;
}

} // namespace

void MeshCollider::bind(TypeBuilder<MeshCollider>& t) {
    bindCommon(t);
    t.field("mesh", &MeshCollider::mesh_);
    t.field("points", &MeshCollider::points_);
}

void MeshCollider::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    changed();
}

void MeshCollider::setPoints(std::vector<Vec3> points) {
    points_ = std::move(points);
    changed();
}

const std::vector<Vec3>& MeshCollider::source() const {
    return mesh_ ? mesh_->positions() : points_;
}

Result<void> MeshCollider::checkShape() const {
    if (!mesh_ && points_.empty()) return makeError("needs a mesh or a list of points");
    const auto& pts = source();
    if (pts.size() < 4)
        return makeError(std::string(mesh_ ? "the mesh" : "points") + " must give at least 4 points (got " +
                         std::to_string(pts.size()) + ")");
    Hull h;
    if (!computeHull(pts, Vec3(1), 0, h))
        return makeError(std::string(mesh_ ? "the mesh's" : "the") +
                         " points must enclose a volume (they are flat, "
                         "repeated or not finite)");
    return {};
}

Result<BuiltShape> MeshCollider::buildShape(Vec3 scale) const {
    Hull h;
    if (!computeHull(source(), glm::abs(scale), kHullMargin, h)) {
        // Very thin hulls cannot be shrunk; keep them as they are.
        if (!computeHull(source(), glm::abs(scale), 0, h))
            return makeError("the points do not enclose a volume");
    }
    auto shape = std::make_unique<PaddedShape<btConvexHullShape>>();
    for (int i = 0; i < h.computer.vertices.size(); ++i)
        shape->addPoint(h.computer.vertices[i], false);
    shape->recalcLocalAabb();
    shape->setMargin(kHullMargin);
    BuiltShape b;
    b.shape = std::move(shape);
    b.volume = h.volume;
    b.centroid = toPv(h.centroid);
    return b;
}

} // namespace pv
