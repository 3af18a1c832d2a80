// Cost of the physics step for a lane, ten pins and a ball: one step in the middle of a strike,
// one at rest, and one simulated second of play (ball thrown into the rack) at several fixed
// rates. The strike and the rest are also timed on Bullet alone: the very world the engine built,
// stepped with none of our bookkeeping around it. The counter samePoses says whether the two end
// in the same poses bit for bit; only then does the ratio measure the bookkeeping alone.
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/hull_shape.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_colliders.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using pv::Vec3;

std::vector<Vec3> pinHull() {
    const std::vector<pv::Vec2> profile = {{0.0f, 0.0f},   {0.24f, 0.0f},  {0.40f, 0.20f}, {0.52f, 0.70f},
                                           {0.56f, 1.05f}, {0.52f, 1.45f}, {0.38f, 1.95f}, {0.22f, 2.40f},
                                           {0.21f, 2.65f}, {0.29f, 2.95f}, {0.27f, 3.25f}, {0.15f, 3.45f},
                                           {0.0f, 3.5f}};
    std::vector<Vec3> pts;
    for (pv::Vec2 p : profile)
        for (int s = 0; s < (p.x == 0 ? 1 : 16); ++s) {
            float a = 6.2831853f * s / 16;
            pts.emplace_back(p.x * std::cos(a), p.y, p.x * std::sin(a));
        }
    return pts;
}

// A lane with gutters, the rack at z = 60 and the ball at the foul line.
struct Lane {
    explicit Lane(float fixedDelta) : engine(desc(fixedDelta)) {
        engine.setScene(engine.newScene("bench"));
        pv::Scene& s = *engine.scene();
        auto box = [&](const char* name, Vec3 pos, Vec3 size) {
            pv::Node& n = s.createNode(name);
            n.setPosition(pos);
            n.addComponent<pv::BoxCollider>().setSize(size);
        };
        box("lane", {0, -0.5f, 40}, {10, 1, 100});
        box("gutterL", {-6, -1, 40}, {2, 1, 100});
        box("gutterR", {6, -1, 40}, {2, 1, 100});
        box("back", {0, 3, 75}, {14, 8, 1});
        std::vector<Vec3> hull = pinHull();
        for (int row = 0, i = 0; row < 4; ++row)
            for (int k = 0; k <= row; ++k, ++i) {
                pv::Node& n = s.createNode("pin" + std::to_string(i));
                n.setPosition({(k - row * 0.5f) * 2.8f, 0, 60 + row * 2.425f});
                n.addComponent<pv::MeshCollider>().setPoints(hull);
                auto& rb = n.addComponent<pv::RigidBody>();
                rb.setMass(1.5f);
                rb.setCenterOfMass({0, 1.3f, 0});
            }
        pv::Node& b = s.createNode("ball");
        b.setPosition({0.8f, 1, 0});
        b.addComponent<pv::SphereCollider>().setRadius(1);
        ball = &b.addComponent<pv::RigidBody>();
        ball->setMass(6.5f);
        ball->setContinuousCollision(true);
        world = &s.system<pv::PhysicsWorld>();
    }
    static pv::EngineDesc desc(float fixedDelta) {
        pv::EngineDesc d;
        d.headless = true;
        d.fixedDeltaTime = fixedDelta;
        d.assetsDir = PV_SOURCE_DIR "/assets";
        return d;
    }
    void steps(int n) {
        const float dt = engine.time().fixedDeltaTime;
        if (raw) {
            for (int i = 0; i < n; ++i)
                world->impl().world.stepSimulation(dt, 0); // maxSubSteps 0, as the engine steps
            return;
        }
        for (int i = 0; i < n; ++i)
            world->fixedStep(dt);
    }
    // From now on Bullet alone steps the world the engine has built.
    void goRaw() {
        world->sync();
        raw = true;
    }
    void throwBall(Vec3 v) {
        if (!raw) return ball->setVelocity(v);
        for (auto& o : world->impl().objects)
            if (o->body == ball) {
                o->rigid()->setLinearVelocity(pv::toBt(v));
                o->rigid()->activate(true);
            }
    }
    // Every body's pose, bit for bit.
    std::vector<float> poses() {
        std::vector<float> out;
        for (auto& o : world->impl().objects) {
            const btTransform& t = o->object->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    out.push_back(t.getBasis()[r][c]);
            for (int k = 0; k < 3; ++k)
                out.push_back(t.getOrigin()[k]);
        }
        return out;
    }
    bool raw = false;
    pv::Engine engine;
    pv::RigidBody* ball = nullptr;
    pv::PhysicsWorld* world = nullptr;
};

// The strike: the ball reaches the head pin after 1.1 s of roll, then a second of pins flying.
constexpr int kSettle = 12, kRoll = 132, kStrike = 120;
void startStrike(Lane& lane, bool raw) {
    if (raw) lane.goRaw();
    lane.steps(kSettle);
    lane.throwBall({0, 0, 50});
    lane.steps(kRoll);
}

// Whether the engine and Bullet alone end a strike (restSteps 0) or a rest of restSteps in the
// same poses.
bool sameAsBullet(int restSteps) {
    std::vector<float> ends[2];
    for (bool raw : {false, true}) {
        Lane lane(1.0f / 120);
        if (restSteps) {
            if (raw) lane.goRaw();
            lane.steps(restSteps);
        } else {
            startStrike(lane, raw);
            lane.steps(kStrike);
        }
        ends[raw] = lane.poses();
    }
    return ends[0] == ends[1];
}

// The timed step of the two benches below, out of line so that an instruction count can be
// limited to it (valgrind --tool=callgrind --toggle-collect='*timedStep*').
[[gnu::noipa]] void timedStep(Lane& lane) {
    lane.steps(1);
}

// One step at 1/120 s while the ball ploughs through the rack (the busiest moment of a shot);
// the argument 1 steps Bullet alone.
void BM_PhysicsStepDuringStrike(benchmark::State& state) {
    const bool raw = state.range(0) != 0;
    state.counters["samePoses"] = sameAsBullet(0);
    std::unique_ptr<Lane> lane;
    int left = 0;
    for (auto _ : state) {
        if (left == 0) {
            state.PauseTiming();
            lane = std::make_unique<Lane>(1.0f / 120);
            startStrike(*lane, raw);
            left = kStrike;
            state.ResumeTiming();
        }
        timedStep(*lane);
        --left;
    }
}
// Whole strikes, so that every step of one weighs alike (and an instruction count is exact).
BENCHMARK(BM_PhysicsStepDuringStrike)
    ->ArgNames({"bulletAlone"})
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20 * kStrike)
    ->Unit(benchmark::kMicrosecond);

// One step with everything at rest (pins standing, ball waiting), after the first argument's
// steps of settling: pins fall asleep after two quiet seconds. The second argument 1 steps
// Bullet alone.
void BM_PhysicsStepAtRest(benchmark::State& state) {
    const int settle = static_cast<int>(state.range(0));
    const bool raw = state.range(1) != 0;
    state.counters["samePoses"] = sameAsBullet(settle);
    Lane lane(1.0f / 120);
    if (raw) lane.goRaw();
    lane.steps(settle);
    for (auto _ : state)
        timedStep(lane);
}
BENCHMARK(BM_PhysicsStepAtRest)
    ->ArgNames({"settle", "bulletAlone"})
    ->ArgsProduct({{120, 600}, {0, 1}})
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// The hull's support search by its two ways, on a turned shape of arg 16-point rings (a pin's
// hull has 46 points), asked in directions that turn a little at a time, as a contact test asks.
void BM_HullSupport(benchmark::State& state) {
    const int rings = int(state.range(0));
    const bool climb = state.range(1) != 0;
    pv::HullShape hull;
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < 16; ++k) {
            const float a = 6.2831853f * (k + 0.5f * (r % 2)) / 16, y = float(r) / float(rings - 1) * 3.5f;
            const float radius = 0.2f + 0.35f * std::sin(3.14159f * y / 3.5f);
            hull.addPoint(btVector3(radius * std::cos(a), y, radius * std::sin(a)), false);
        }
    hull.finish();
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<btVector3> dirs;
    btVector3 d(0.3f, -1, 0.2f);
    for (int i = 0; i < 4096; ++i)
        dirs.push_back(d = (d + btVector3(u(rng), u(rng), u(rng)) * 0.15f).normalized());
    size_t i = 0;
    for (auto _ : state) {
        const btVector3& v = dirs[i++ & 4095];
        benchmark::DoNotOptimize(climb ? hull.climb(v) : hull.farthest(v));
    }
    state.counters["points"] = rings * 16;
}
BENCHMARK(BM_HullSupport)->ArgNames({"rings", "climb"})->ArgsProduct({{3, 8, 32}, {0, 1}});

// One simulated second of a throw through the engine's frame loop (frames of 1/60 s), from the
// release to the pins settling, at a fixed rate of 1/arg.
void BM_OneSecondOfPlay(benchmark::State& state) {
    float dt = 1.0f / static_cast<float>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Lane lane(dt);
        lane.engine.frame(pv::kHeadlessFrameStep);
        lane.ball->setVelocity({0, 0, 50});
        lane.engine.frame(pv::kHeadlessFrameStep);
        for (int i = 0; i < 50; ++i)
            lane.engine.frame(pv::kHeadlessFrameStep); // reach the rack
        state.ResumeTiming();
        for (int i = 0; i < 60; ++i)
            lane.engine.frame(pv::kHeadlessFrameStep);
    }
}
BENCHMARK(BM_OneSecondOfPlay)->Arg(60)->Arg(120)->Arg(240)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
