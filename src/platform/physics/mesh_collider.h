// MeshCollider: the convex hull of a mesh's vertex positions (field "mesh", any mesh a scene file
// can name, e.g. {"shape": "lathe", "profile": [...]}) or of a list of points ("points").
// Concave meshes are wrapped by their hull; pins made by turning a profile work well this way.
#pragma once

#include "platform/physics/collider.h"

#include <memory>
#include <vector>

namespace pv {

class Mesh;

class MeshCollider : public Collider {
public:
    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);
    // Used when no mesh is set.
    const std::vector<Vec3>& points() const { return points_; }
    void setPoints(std::vector<Vec3> points);
    // Points of the collision hull the world tests against (0 while not in the world).
    int shapePointCount() const;

    static void bind(TypeBuilder<MeshCollider>& t);

protected:
    Result<void> checkShape() const override;
    Result<BuiltShape> buildShape(Vec3 scale) const override;

private:
    const std::vector<Vec3>& source() const;
    struct CachedHull;
    // Hulls and solid point sets shared between colliders (mesh_collider.cpp).
    std::shared_ptr<const CachedHull> sharedHull(Vec3 scale) const;
    static void shareHull(const std::shared_ptr<const CachedHull>& hull);
    static bool knownSolid(const std::vector<Vec3>& pts);
    static void rememberSolid(const std::vector<Vec3>& pts);

    std::shared_ptr<Mesh> mesh_;
    std::vector<Vec3> points_;
    mutable std::shared_ptr<const CachedHull> cache_;
    // The last points found to enclose a volume: every collider is checked again whenever the
    // world's set of colliders changes (a pin cleared or set), and the check computes a hull.
    mutable std::vector<Vec3> checked_;
};

} // namespace pv
