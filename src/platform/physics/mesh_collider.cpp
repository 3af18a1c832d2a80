// Convex hulls: the hull is computed once per build (which also tells a flat or empty point set
// from a solid one) and measured for volume, centroid and inertia by splitting it into
// tetrahedra. Bullet rounds a hull by its collision margin, so the shape keeps the mesh's size by
// shrinking the hull first; the shrink moves every face inward and splits each corner where more
// than three faces meet into several points (a turned pin's 56 become 131). Those splinters are
// merged back into one point per corner of the hull, so the collision tests walk no more points
// than the mesh has.
#include "platform/physics/mesh_collider.h"

#include "platform/geometry/mesh.h"
#include "platform/physics/hull_shape.h"

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace pv {

namespace {

constexpr float kHullMargin = 0.01f;

struct Hull {
    btConvexHullComputer computer;
    float volume = 0;
    btVector3 centroid{0, 0, 0};
    btMatrix3x3 inertiaPerMass; // about the centroid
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
    // Volume, first and second moments about ref, one tetrahedron (ref, a, b, c) per face triangle.
    double vol = 0;
    btVector3 moment(0, 0, 0);
    double second[3][3] = {};
    for (int f = 0; f < h.faces.size(); ++f) {
        const btConvexHullComputer::Edge* first = &h.edges[h.faces[f]];
        const btVector3 a = h.vertices[first->getSourceVertex()] - ref;
        const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace();
        for (; e->getNextEdgeOfFace() != first; e = e->getNextEdgeOfFace()) {
            const btVector3 b = h.vertices[e->getSourceVertex()] - ref;
            const btVector3 c = h.vertices[e->getTargetVertex()] - ref;
            const double v = a.dot(b.cross(c)) / 6;
            vol += v;
            const btVector3 sum = a + b + c;
            moment += sum * static_cast<btScalar>(v / 4);
            // The integral of x x^T over a tetrahedron: V / 20 * (sum of p p^T + s s^T).
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    second[i][j] += v / 20 * (a[i] * a[j] + b[i] * b[j] + c[i] * c[j] + sum[i] * sum[j]);
        }
    }
    if (!(std::fabs(vol) > 1e-9)) return false;
    const btVector3 g = moment / static_cast<btScalar>(vol); // centroid, from ref
    out.volume = static_cast<float>(std::fabs(vol));
    out.centroid = ref + g;
    // Second moments about the centroid, then the inertia tensor per unit mass.
    double cov[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            cov[i][j] = second[i][j] / vol - static_cast<double>(g[i]) * g[j];
    const double trace = cov[0][0] + cov[1][1] + cov[2][2];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.inertiaPerMass[i][j] = static_cast<btScalar>((i == j ? trace : 0) - cov[i][j]);
    return true;
}

// The shrunk hull's points, one per corner of the full hull: each corner takes the mean of the
// points the shrink made of it (the mean lies inside the shrunk hull, so the rounded shape never
// grows past the mesh).
std::vector<btVector3> mergedCorners(const btConvexHullComputer& full, const btConvexHullComputer& shrunk) {
    const int n = full.vertices.size();
    std::vector<btVector3> sum(static_cast<size_t>(n), btVector3(0, 0, 0));
    std::vector<int> count(static_cast<size_t>(n), 0);
    for (int i = 0; i < shrunk.vertices.size(); ++i) {
        const btVector3& p = shrunk.vertices[i];
        int best = 0;
        for (int k = 1; k < n; ++k)
            if (p.distance2(full.vertices[k]) < p.distance2(full.vertices[best])) best = k;
        sum[static_cast<size_t>(best)] += p;
        ++count[static_cast<size_t>(best)];
    }
    std::vector<btVector3> out;
    for (size_t k = 0; k < sum.size(); ++k)
        if (count[k]) out.push_back(sum[k] / static_cast<btScalar>(count[k]));
    return out;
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

int MeshCollider::shapePointCount() const {
    const PhysicsObject* o = inWorld() ? physicsObject() : nullptr;
    if (!o || !o->object) return 0;
    const btCollisionShape* shape = o->kind == PhysicsObject::Kind::Body
                                        ? o->compound->getChildShape(childIndex())
                                        : o->object->getCollisionShape();
    return static_cast<const btConvexHullShape*>(shape)->getNumPoints();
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
    if (!checked_.empty() && checked_ == pts) return {};
    if (!knownSolid(pts)) {
        Hull h;
        if (!computeHull(pts, Vec3(1), 0, h))
            return makeError(std::string(mesh_ ? "the mesh's" : "the") +
                             " points must enclose a volume (they are flat, "
                             "repeated or not finite)");
        rememberSolid(pts);
    }
    checked_ = pts;
    return {};
}

// The hull last built, with what it was built from: a body that leaves the world and comes back
// (a pin cleared from the deck and set again) needs the same hull, and computing it is the dearest
// part of a rebuild. Colliders of the same points at the same scale (a rack's ten pins) share one.
struct MeshCollider::CachedHull {
    std::vector<Vec3> source;
    Vec3 scale{0};
    std::vector<btVector3> points;
    float volume = 0;
    btVector3 centroid{0, 0, 0};
    btMatrix3x3 inertiaPerMass;
    // The support search's layout of the points, made by the first shape built from them.
    mutable std::shared_ptr<const HullShape::Layout> layout;
};

namespace {

// Every hull some collider still holds, and the last few sets of points found solid, so that
// colliders of the same points compute them once.
struct SharedHulls {
    std::mutex mutex;
    std::vector<std::weak_ptr<const void>> hulls;
    std::vector<std::vector<Vec3>> solid;
};

SharedHulls& sharedHulls() {
    static SharedHulls shared;
    return shared;
}

constexpr size_t kSolidKept = 8;

} // namespace

std::shared_ptr<const MeshCollider::CachedHull> MeshCollider::sharedHull(Vec3 scale) const {
    SharedHulls& shared = sharedHulls();
    std::lock_guard lock(shared.mutex);
    std::erase_if(shared.hulls, [](const auto& w) { return w.expired(); });
    for (const auto& w : shared.hulls) {
        auto h = std::static_pointer_cast<const CachedHull>(w.lock());
        if (h && sameScale(h->scale, scale) && h->source == source()) return h;
    }
    return nullptr;
}

void MeshCollider::shareHull(const std::shared_ptr<const CachedHull>& hull) {
    SharedHulls& shared = sharedHulls();
    std::lock_guard lock(shared.mutex);
    shared.hulls.push_back(hull);
}

bool MeshCollider::knownSolid(const std::vector<Vec3>& pts) {
    SharedHulls& shared = sharedHulls();
    std::lock_guard lock(shared.mutex);
    return std::find(shared.solid.begin(), shared.solid.end(), pts) != shared.solid.end();
}

void MeshCollider::rememberSolid(const std::vector<Vec3>& pts) {
    SharedHulls& shared = sharedHulls();
    std::lock_guard lock(shared.mutex);
    if (std::find(shared.solid.begin(), shared.solid.end(), pts) != shared.solid.end()) return;
    if (shared.solid.size() >= kSolidKept) shared.solid.erase(shared.solid.begin());
    shared.solid.push_back(pts);
}

Result<BuiltShape> MeshCollider::buildShape(Vec3 scale) const {
    if (!cache_ || !sameScale(cache_->scale, scale) || cache_->source != source()) cache_ = sharedHull(scale);
    if (!cache_) {
        Hull full, shrunk;
        if (!computeHull(source(), glm::abs(scale), 0, full))
            return makeError("the points do not enclose a volume");
        auto built = std::make_shared<CachedHull>();
        built->source = source();
        built->scale = scale;
        if (computeHull(source(), glm::abs(scale), kHullMargin, shrunk)) {
            built->points = mergedCorners(full.computer, shrunk.computer);
        } else {
            // Very thin hulls cannot be shrunk; keep them as they are.
            for (int i = 0; i < full.computer.vertices.size(); ++i)
                built->points.push_back(full.computer.vertices[i]);
        }
        built->volume = full.volume;
        built->centroid = full.centroid;
        built->inertiaPerMass = full.inertiaPerMass;
        cache_ = std::move(built);
        shareHull(cache_);
    }
    auto shape = std::make_unique<HullShape>();
    for (const btVector3& p : cache_->points)
        shape->addPoint(p, false);
    shape->setMargin(kHullMargin);
    shape->recalcLocalAabb();
    // The layout is shared with other colliders (and their engines): read and set under the lock.
    std::shared_ptr<const HullShape::Layout> layout;
    {
        std::lock_guard lock(sharedHulls().mutex);
        layout = cache_->layout;
    }
    shape->finish(layout);
    if (!layout) {
        std::lock_guard lock(sharedHulls().mutex);
        if (!cache_->layout) cache_->layout = shape->layout();
    }
    BuiltShape b;
    b.shape = std::move(shape);
    b.volume = cache_->volume;
    b.centroid = toPv(cache_->centroid);
    b.hasInertia = true;
    b.inertiaPerMass = cache_->inertiaPerMass;
    return b;
}

} // namespace pv
