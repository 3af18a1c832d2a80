// ParticleEffect: a CPU particle system. Emits at a rate and in bursts at the start of each
// cycle, from a point, sphere or cone along the node's up axis; each particle has a lifetime,
// a start speed and size, gravity, and a colour and size blended from start to end over its
// life. Particles live in world space. Advanced by the game clock each frame (or the real-time
// clock when unscaledTime is set); simulate() advances by a given time on request.
#pragma once

#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/render/material.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pv {

struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 1;
};

class ParticleEffect : public Behaviour {
public:
    static void bind(TypeBuilder<ParticleEffect>& t);

    // Settings (scene fields).
    float duration = 5; // length of one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;
    Vec2 lifetime{1, 2}; // random between x and y
    Vec2 startSpeed{2, 4};
    Vec2 startSize{0.2f, 0.4f};
    Vec4 startColour{1};
    Vec4 endColour{1, 1, 1, 0};
    float endSize = 1; // size factor at the end of life
    Vec3 gravity{0, -9.81f, 0};
    float gravityModifier = 0;
    float emissionRate = 10; // particles per second
    int burstCount = 0;      // emitted at the start of each cycle
    int maxParticles = 1000;
    int shape = 1;        // 0 point, 1 cone, 2 sphere
    float coneAngle = 25; // degrees
    float radius = 0.1f;  // emitter radius
    bool unscaledTime = false;
    // Advanced only by simulate() calls of another behaviour, not by its own update.
    bool manualStep = false;
    uint32_t seed = 1; // emission randomness (deterministic per effect)
    std::shared_ptr<Material> material;

    void play();
    void stop();  // stops emitting; living particles finish
    void clear(); // removes living particles
    void restart();
    // Advances by t seconds; withChildren also advances effects on child nodes; restartFirst
    // clears and plays before advancing.
    void simulate(float t, bool withChildren = true, bool restartFirst = false);

    bool isPlaying() const { return playing_; }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    float cycleTime() const { return cycleTime_; }
    // Colour and size factor of a particle at this point of its life.
    Vec4 colourAt(const Particle& p) const;
    float sizeAt(const Particle& p) const;

    // Counts up to this many per effect; the game's largest effect holds 150.
    static constexpr int kMaxParticles = 10000;
    Result<void> validate() override;
    Result<void> spendOnLoad(LoadContext& ctx) override;

    void awake() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

private:
    void advance(float dt);
    void emit(int count);
    float random01();
    float range(Vec2 r) { return r.x + (r.y - r.x) * random01(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    bool burstDone_ = false;
    uint32_t rng_ = 1;
};

} // namespace pv
