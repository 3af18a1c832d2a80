/*
 * Simulates a particle effect on the CPU and lists it in the scene's RenderWorld while it is
 * enabled. Time comes in through update(), or through simulate() when the effect is stepped by
 * hand, and both end in advance(), which moves and removes particles and then calls emit() for new
 * ones. playing_ governs emission only, so particles already out live on after stop(). Random
 * values come from rng_, which awake() seeds.
 */
#include "platform/render/particle_effect.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/render/render_world.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pv {

void ParticleEffect::bind(TypeBuilder<ParticleEffect>& t) {
    t.field("duration", &ParticleEffect::duration);
    t.field("looping", &ParticleEffect::looping);
    t.field("playOnAwake", &ParticleEffect::playOnAwake);
    t.field("lifetime", &ParticleEffect::lifetime);
    t.field("startSpeed", &ParticleEffect::startSpeed);
    t.field("startSize", &ParticleEffect::startSize);
    t.field("startColour", &ParticleEffect::startColour);
    t.field("endColour", &ParticleEffect::endColour);
    t.field("endSize", &ParticleEffect::endSize);
    t.field("gravity", &ParticleEffect::gravity);
    t.field("gravityModifier", &ParticleEffect::gravityModifier);
    t.field("emissionRate", &ParticleEffect::emissionRate);
    t.field("burstCount", &ParticleEffect::burstCount);
    t.field("maxParticles", &ParticleEffect::maxParticles);
    t.field("shape", &ParticleEffect::shape);
    t.field("coneAngle", &ParticleEffect::coneAngle);
    t.field("radius", &ParticleEffect::radius);
    t.field("unscaledTime", &ParticleEffect::unscaledTime);
    t.field("manualStep", &ParticleEffect::manualStep);
    t.field("seed", &ParticleEffect::seed);
    t.field("material", &ParticleEffect::material);
    t.method("play", &ParticleEffect::play);
    t.method("stop", &ParticleEffect::stop);
    t.method("clear", &ParticleEffect::clear);
    t.method("restart", &ParticleEffect::restart);
}

float ParticleEffect::random01() {
    // xorshift32: cheap, and the same seed gives the same effect.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1: the
    // largest is 16777215 / 16777216.
    return float(rng_ >> 8) / float(1u << 24);
}

Result<void> ParticleEffect::validate() {
    // Both counts share one upper limit, and 0 is allowed.
    for (auto [name, count] : {std::pair{"maxParticles", maxParticles}, std::pair{"burstCount", burstCount}})
        if (count < 0 || count > kMaxParticles)
            return makeError(std::string(name) + " must be a whole number from 0 to " +
                             std::to_string(kMaxParticles) + " (got " + std::to_string(count) + ")");
    return {};
}

Result<void> ParticleEffect::spendOnLoad(LoadContext& ctx) {
    // The cast relies on maxParticles not being negative, which validate() checks.
    return ctx.spend(LoadCost::Particles, size_t(maxParticles));
}

void ParticleEffect::awake() {
    // A state of 0 would stay 0 through every shift and xor, so seed 0 is replaced by 1. This has
    // to come before play() leads to any emission.
    rng_ = seed ? seed : 1;
    if (playOnAwake) play();
}

void ParticleEffect::onEnable() {
    RenderWorld::addTo(scene().system<RenderWorld>().particles, this);
    if (material) material->decodeTexturesSoon(engine().resources());
}
void ParticleEffect::onDisable() {
    if (RenderWorld* w = scene().findSystem<RenderWorld>()) RenderWorld::removeFrom(w->particles, this);
}

void ParticleEffect::play() {
    // Calling play() on a running effect changes nothing; only a stopped or finished one starts a
    // new cycle, with its burst due again.
    if (!playing_) {
        cycleTime_ = 0;
        emitDebt_ = 0;
        burstDone_ = false;
    }
    playing_ = true;
}

void ParticleEffect::stop() {
    playing_ = false;
}

void ParticleEffect::clear() {
    particles_.clear();
    // A running cycle keeps its time, so clearing the particles does not bring the burst back.
    if (!playing_) cycleTime_ = 0;
}

void ParticleEffect::restart() {
    clear();
    // Without this play() would take the effect as running and not reset the cycle. rng_ runs on,
    // so a restart gives other random values than the first run.
    playing_ = false;
    play();
}

void ParticleEffect::update() {
    if (manualStep) return;
    const Time& t = time();
    advance(unscaledTime ? t.unscaledDeltaTime : t.deltaTime);
}

// Advances by t whether or not manualStep is set. With restartFirst and t = 0 it only restarts,
// since advance() ignores a step of 0.
void ParticleEffect::simulate(float t, bool withChildren, bool restartFirst) {
    if (restartFirst) restart();
    advance(t);
    if (!withChildren) return;
    for (size_t i = 0; i < node().childCount(); ++i)
        for (ParticleEffect* child : node().child(i).getComponents<ParticleEffect>())
            child->simulate(t, true, restartFirst);
}

void ParticleEffect::emit(int count) {
    const Node& n = node();
    Vec3 origin = n.position();
    Quat rot = n.rotation();
    // Particles beyond maxParticles are dropped, not made up for later, because advance() has
    // already taken them off emitDebt_.
    for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
        Particle p;
        Vec3 dir(0, 1, 0), offset(0);
        if (shape == 1) {
            // The square root spreads directions over the cone's width instead of crowding them at
            // its axis: with coneAngle 30, a random value of 0.25 gives 15 degrees.
            float a = glm::radians(coneAngle) * std::sqrt(random01());
            float phi = random01() * 2 * std::numbers::pi_v<float>;
            dir = Vec3(std::sin(a) * std::cos(phi), std::cos(a), std::sin(a) * std::sin(phi));
            offset = Vec3(std::cos(phi), 0, std::sin(phi)) * radius * random01();
        } else if (shape == 2) {
            // Uniform direction on the sphere.
            float z = random01() * 2 - 1, phi = random01() * 2 * std::numbers::pi_v<float>;
            // Rounding could make the difference slightly negative, and its square root would not
            // be a number.
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            dir = Vec3(r * std::cos(phi), z, r * std::sin(phi));
            offset = dir * radius * random01();
        }
        // Position and velocity are turned into world space once, here, so particles already out
        // do not follow the node when it moves.
        p.position = origin + rot * offset;
        p.velocity = rot * dir * range(startSpeed);
        // The lower limit keeps colourAt() and sizeAt() from dividing by zero.
        p.lifetime = std::max(0.01f, range(lifetime));
        p.size = range(startSize);
        particles_.push_back(p);
    }
}

void ParticleEffect::advance(float dt) {
    if (dt <= 0) return;
    // Large steps are cut so that emission spreads over the interval and motion stays stable.
    while (dt > 0) {
        // A dt of 0.05 becomes one step of about 0.033 and one of about 0.017.
        float step = std::min(dt, 1.0f / 30.0f);
        dt -= step;
        Vec3 g = gravity * gravityModifier;
        for (Particle& p : particles_) {
            p.age += step;
            // Velocity changes before position, so the move already uses this step's gravity.
            p.velocity += g * step;
            p.position += p.velocity * step;
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age >= p.lifetime; }),
                         particles_.end());
        // Goes on to the next step rather than returning, so the remaining particles age through
        // all of dt.
        if (!playing_) continue;
        if (!burstDone_) {
            emit(burstCount);
            burstDone_ = true;
        }
        // Carries the fraction of a particle from step to step. At 45 per second a step of 1/30
        // adds 1.5: one particle now with 0.5 kept, then two in the next step.
        emitDebt_ += emissionRate * step;
        int n = int(emitDebt_);
        emitDebt_ -= float(n);
        emit(n);
        cycleTime_ += step;
        if (cycleTime_ >= duration) {
            if (looping) {
                // Keeps the overrun so that loops do not drift: with duration 1, a cycle time of
                // 1.02 goes on at 0.02. The burst follows in the next step.
                cycleTime_ -= duration;
                burstDone_ = false;
            } else {
                playing_ = false;
            }
        }
    }
}

Vec4 ParticleEffect::colourAt(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return glm::mix(startColour, endColour, t);
}

float ParticleEffect::sizeAt(const Particle& p) const {
    float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    // endSize is a factor on the particle's own size, not a size itself: size 0.4 with endSize 0.5
    // is 0.4 * 0.75 = 0.3 at half its life.
    return p.size * glm::mix(1.0f, endSize, t);
}

} // namespace pv
