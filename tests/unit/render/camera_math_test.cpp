// Camera matrices without a GL context: oblique near plane, screen rays, Euler conventions.
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"

#include <gtest/gtest.h>

namespace pv {
namespace {

class CameraMath : public ::testing::Test {
protected:
    CameraMath() : engine_(makeDesc()), scene_(engine_.newScene("t")) {
        Node& n = scene_->createNode("cam");
        n.setPosition({1, 2, -3});
        n.setEulerAngles({20, 30, 0});
        cam_ = &n.addComponent<Camera>();
    }
    static EngineDesc makeDesc() {
        EngineDesc d;
        d.headless = true;
        d.screenWidth = 540;
        d.screenHeight = 960;
        return d;
    }
    // Clip-space depth (z/w) of a view-space point.
    static float ndcZ(const Mat4& proj, Vec3 view) {
        Vec4 c = proj * Vec4(view, 1);
        return c.z / c.w;
    }
    Engine engine_;
    std::unique_ptr<Scene> scene_;
    Camera* cam_;
};

TEST_F(CameraMath, ObliqueNearPlaneLiesOnTheClipPlane) {
    Mat4 proj = cam_->projectionMatrix();
    // A tilted plane in view space, in front of the camera: points on the normal's side are kept.
    Vec3 normal = glm::normalize(Vec3(0.2f, 0.6f, -0.4f));
    Vec3 onPlane(0.3f, -1.0f, -5.0f);
    Vec4 plane(normal, -glm::dot(normal, onPlane));
    Mat4 oblique = obliqueProjection(proj, plane);

    struct Case {
        Vec3 offset;
        float expect; // -1 on the near plane, inside (>-1) or clipped (<-1)
    } cases[] = {
        {Vec3(0), -1},                    // on the plane
        {Vec3(1.5f, 0.2f, 0) * 1.0f, -1}, // another point on the plane, moved along it
        {normal * 0.5f, 1},               // the kept side
        {-normal * 0.5f, -2},             // the clipped side
    };
    // Second case: a direction inside the plane.
    Vec3 along = glm::normalize(glm::cross(normal, Vec3(0, 0, 1)));
    cases[1].offset = along * 1.2f;
    for (const Case& c : cases) {
        float z = ndcZ(oblique, onPlane + c.offset);
        if (c.expect == -1)
            EXPECT_NEAR(z, -1.0f, 1e-3f);
        else if (c.expect > 0)
            EXPECT_GT(z, -1.0f);
        else
            EXPECT_LT(z, -1.0f);
    }
    // x and y projection are those of the original matrix.
    Vec4 a = proj * Vec4(2, 1, -7, 1), b = oblique * Vec4(2, 1, -7, 1);
    EXPECT_NEAR(a.x / a.w, b.x / b.w, 1e-4f);
    EXPECT_NEAR(a.y / a.w, b.y / b.w, 1e-4f);
}

TEST_F(CameraMath, ScreenPointRayRoundTrips) {
    for (Vec2 p : {Vec2(0, 0), Vec2(270, 480), Vec2(539, 959), Vec2(100, 800)}) {
        Ray r = cam_->screenPointToRay(p);
        EXPECT_NEAR(glm::length(r.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(r.origin, cam_->node().position()), 0.0f, 1e-4f);
        for (float d : {1.0f, 7.5f, 40.0f}) {
            Vec3 world = r.point(d);
            Vec3 back = cam_->worldToScreenPoint(world);
            EXPECT_NEAR(back.x, p.x, 0.05f);
            EXPECT_NEAR(back.y, p.y, 0.05f);
            Vec3 again = cam_->screenToWorldPoint(back);
            EXPECT_NEAR(glm::distance(again, world), 0.0f, 1e-3f * d);
        }
    }
}

TEST_F(CameraMath, ScreenCentreLooksAlongForwardAndScreenYIsUp) {
    Ray centre = cam_->screenPointToRay({270, 480});
    EXPECT_NEAR(glm::dot(centre.direction, cam_->node().forward()), 1.0f, 1e-5f);
    // Higher on the screen is higher in the world; further right is the node's right.
    Ray top = cam_->screenPointToRay({270, 900});
    Ray right = cam_->screenPointToRay({500, 480});
    EXPECT_GT(glm::dot(top.direction - centre.direction, cam_->node().up()), 0.0f);
    EXPECT_GT(glm::dot(right.direction - centre.direction, cam_->node().right()), 0.0f);
    // screenToWorldPoint's z is the distance along the view axis.
    Vec3 w = cam_->screenToWorldPoint({500, 100, 10});
    EXPECT_NEAR(glm::dot(w - cam_->node().position(), cam_->node().forward()), 10.0f, 1e-3f);
}

TEST_F(CameraMath, ViewMatrixFollowsTheNodeAndEulerConvention) {
    // View space looks down -z: the node's forward maps to (0, 0, -1), up to (0, 1, 0).
    Mat4 v = cam_->worldToCameraMatrix();
    Vec3 f = Vec3(v * Vec4(cam_->node().forward(), 0));
    Vec3 u = Vec3(v * Vec4(cam_->node().up(), 0));
    EXPECT_NEAR(glm::distance(f, Vec3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(u, Vec3(0, 1, 0)), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(Vec3(v * Vec4(cam_->node().position(), 1))), 0.0f, 1e-5f);
    // Positive x pitch looks down; positive y yaw turns toward +x (the core's convention).
    cam_->node().setEulerAngles({30, 0, 0});
    EXPECT_LT(cam_->node().forward().y, -0.4f);
    cam_->node().setEulerAngles({0, 90, 0});
    EXPECT_NEAR(cam_->node().forward().x, 1.0f, 1e-5f);
}

TEST_F(CameraMath, OverridesAndAspect) {
    EXPECT_NEAR(cam_->aspect(), 540.0f / 960.0f, 1e-6f);
    cam_->setAspect(2);
    EXPECT_FLOAT_EQ(cam_->aspect(), 2);
    cam_->resetAspect();
    Mat4 custom = glm::ortho(-1.f, 1.f, -1.f, 1.f, 0.1f, 10.f);
    cam_->setProjectionMatrix(custom);
    EXPECT_EQ(cam_->projectionMatrix(), custom);
    cam_->resetProjectionMatrix();
    EXPECT_NE(cam_->projectionMatrix(), custom);
    Mat4 view = glm::translate(Mat4(1), Vec3(0, 0, -5));
    cam_->setWorldToCameraMatrix(view);
    EXPECT_EQ(cam_->worldToCameraMatrix(), view);
    // Rays follow the overridden view: the eye is now at (0, 0, 5).
    EXPECT_NEAR(glm::distance(cam_->screenPointToRay({270, 480}).origin, Vec3(0, 0, 5)), 0.0f, 1e-4f);
    cam_->resetWorldToCameraMatrix();
    // Orthographic rays are parallel.
    cam_->orthographic = true;
    Ray a = cam_->screenPointToRay({10, 10}), b = cam_->screenPointToRay({500, 900});
    EXPECT_NEAR(glm::dot(a.direction, b.direction), 1.0f, 1e-5f);
}

} // namespace
} // namespace pv
