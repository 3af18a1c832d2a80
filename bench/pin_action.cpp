// How the pins answer the ball, and what the simulation costs. Three sections:
//   feel   balls of each kind rolled at a full rack through the real scene and physics, with the
//          bot's aim error; per kind: strike rate, average pins, splits left (by name), the
//          highest any pin rose above the deck (in pin heights), pins that ended below the deck
//          and pins that moved before the ball touched the rack
//   games  the bot's average over whole one-player games and the computer's over games
//          against it (the computer's throws are fixed, so its average measures the pins alone)
//   speed  simulated seconds per wall second of bot games (min and median of several runs), and
//          the cost of one frame while a strike is under way and while everything is at rest
//   bench_pin_action [feel [balls per kind]] [games [games]] [speed [runs]]   (none: all three)
// PV_ASSETS points the bench at a tuning copy of the assets; PV_BENCH_VERBOSE=1 names each pin
// that moves before the ball reaches the rack or ends below the deck; PV_BENCH_KINDS picks kinds.
#include "harness/autoplay.h"
#include "match/mainScript.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_file.h"
#include "startup/game_types.h"
#include "support/game_run.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = pv::kHeadlessFrameStep;

// The bot's spread at the rack: the root mean square of its first balls' contact x less their
// target over 50 games, as the games section prints it (0.53 steered, 0.87 for a swipe hook).
constexpr float kSteeredAimSigma = 0.53f;
constexpr float kHookAimSigma = 0.87f;
// Where the ball meets the head pin, as distance rolled from the start line.
constexpr float kRollToPins = 39.4f;
// A pin has moved when its base is this far from its spot or it leans by this much.
constexpr float kMovedDistance = 0.01f;
constexpr float kMovedLeanCos = 0.99996f; // about half a degree
// How far a point may sit inside the floor under it (contacts give a little). Under the pile in
// the pit, with the ball lying on a pin, they give more (up to 0.11 seen); the pit is out of
// sight. A pin that falls through a floor ends whole units below it.
constexpr float kBelowDeck = 0.05f;
constexpr float kBelowPit = 0.25f;

constexpr float kPitFloor = -4.5f;

// The floor under a point, from the lane's layout (tools/gen_lane.py): the lane and the pin deck,
// the round gutters beside them, and the pit behind, whose floor is the lowest anywhere.
float floorUnder(float x, float z) {
    constexpr float kHalf = 5.5f, kGutterOut = 7.7f, kGutterDepth = 0.6f;
    constexpr float kLaneZ0 = 25, kDeckZ1 = 108;
    const float ax = std::abs(x);
    // A pin leaning on the pit's front wall touches it within the contact margin.
    const bool overDeck = z >= kLaneZ0 && z <= kDeckZ1 - kBelowDeck;
    if (overDeck && ax <= kHalf) return 0;
    if (overDeck && ax <= kGutterOut) {
        const float w = (kGutterOut - kHalf) / 2;
        const float r = (w * w + kGutterDepth * kGutterDepth) / (2 * kGutterDepth);
        const float d = ax - (kHalf + w);
        return r - kGutterDepth - std::sqrt(std::max(0.0f, r * r - d * d));
    }
    return kPitFloor; // the pit, and the lowest floor anywhere else
}

bool verbose() {
    static const bool on = std::getenv("PV_BENCH_VERBOSE") != nullptr;
    return on;
}

enum class Curve { Straight, HookStyle, Steered, Computer };

struct Kind {
    const char* name;
    float targetX; // where the ball should meet the rack
    float speed;
    Curve curve;
    float bend; // hook style: sideways acceleration; steered: sideways speed after the steering
    // Where a ball of this kind meets the rack: the x of its first pin contact lies in
    // [metFrom, metTo]. Balls the aim error sends elsewhere belong to another kind and are
    // rolled again; an empty range keeps every ball.
    float metFrom = 0, metTo = 0;
    float vxSpread = 0.5f;
    bool keeps(float contactX) const {
        return metFrom == metTo || (contactX >= metFrom && contactX <= metTo);
    }
};

struct Throw {
    float startX, vx, speed, hook;
    int steerFrames = 0;
    float steerStep = 0; // sideways speed added per steered frame
};

struct Outcome {
    int down = 0;
    std::array<int, 10> fallen{};
    float maxRise = 0; // lowest point of the highest pin above the deck, world units
    int below = 0;
    int movedEarly = 0;
    double strikeWall = 0; // wall seconds of the second after the first contact
    int strikeFrames = 0;
    float contactX = 1e9f; // the ball's x at its first contact with a pin (1e9: none)
};

struct Lab {
    pv::Engine& engine;
    mainScript& game;
    std::vector<pv::Vec3> hull; // the pin's collision points, in its own frame
    float pinHeight = 1;

    float lowestPoint(const pv::Node& pin) const {
        float low = 1e9f;
        const pv::Mat4& m = pin.localToWorld();
        for (pv::Vec3 p : hull)
            low = std::min(low, (m * pv::Vec4(p, 1)).y);
        return low;
    }
    // A pin is below the deck when a point of it lies under the floor beneath that point, or
    // under no floor at all.
    bool belowDeck(const pv::Node& pin) const {
        const Sink sink = sinking(pin);
        return sink.depth > (floorUnder(sink.at.x, sink.at.z) == kPitFloor ? kBelowPit : kBelowDeck);
    }
    struct Sink {
        float depth = -1e9f; // how far the pin's deepest point lies under the floor beneath it
        pv::Vec3 at{0};
    };
    Sink sinking(const pv::Node& pin) const {
        Sink deepest;
        const pv::Mat4& m = pin.localToWorld();
        for (pv::Vec3 local : hull) {
            const pv::Vec3 p = pv::Vec3(m * pv::Vec4(local, 1));
            const float depth = floorUnder(p.x, p.z) - p.y;
            if (depth > deepest.depth) deepest = {depth, p};
        }
        return deepest;
    }
    bool movedFromSpot(size_t i) const {
        const pv::Node& pin = *game.pinsArray[i];
        return glm::distance(pin.position(), game.pinPosArray[i]) > kMovedDistance ||
               pin.up().y < kMovedLeanCos;
    }

    void frame() { engine.frame(kFrame); }

    // One ball at a freshly set rack, followed until the shot would be resolved.
    Outcome roll(const Throw& t) {
        mainScript& g = game;
        g.resetPins();
        g.thisRigidbody->setVelocity(pv::Vec3(0));
        g.thisRigidbody->setAngularVelocity(pv::Vec3(0));
        g.thisRigidbody->setPosition(g.ballStartPos + pv::Vec3(t.startX, 0, 0));
        g.hitStarted = g.ballReachedEnd = g.strikeSoundPlayed = g.enteredGutterballTrigger = false;
        // A quick player throws a moment after the rack is set.
        for (int i = 0; i < 15; ++i)
            frame();
        g.shotStarted = true;
        // The controller adds the hook each frame while the shot rolls.
        g.spinAfterThrow = t.hook == 0;
        g.spinValue = t.hook;
        g.thisRigidbody->setVelocity(pv::Vec3(t.vx, 0, t.speed));

        Outcome out;
        std::array<bool, 10> moved{};
        int afterEnd = -1, afterContact = -1;
        Clock::time_point contactAt;
        for (int f = 0; f < 60 * 12 && afterEnd < 210; ++f) {
            if (f < t.steerFrames) {
                pv::Vec3 v = g.thisRigidbody->velocity();
                g.thisRigidbody->setVelocity(v + pv::Vec3(t.steerStep, 0, 0));
            }
            const bool touchedBefore = g.hitStarted;
            frame();
            if (g.ballReachedEnd && ++afterEnd == 0) {
                // Followed to the moment of the resolution, which itself stays off.
                g.cancelInvoke("resetBall");
                g.cancelInvoke("gutterballSoundInvoke");
            }
            if (g.hitStarted && afterContact < 0) {
                afterContact = 0;
                out.contactX = g.node().position().x;
                contactAt = Clock::now();
            } else if (afterContact >= 0 && ++afterContact == 60) {
                out.strikeWall = std::chrono::duration<double>(Clock::now() - contactAt).count();
                out.strikeFrames = 60;
            }
            for (size_t i = 0; i < 10; ++i) {
                const pv::Node& pin = *g.pinsArray[i];
                if (!pin.activeInHierarchy()) continue;
                out.maxRise = std::max(out.maxRise, lowestPoint(pin));
                if (!touchedBefore && !g.hitStarted && movedFromSpot(i) && !moved[i]) {
                    moved[i] = true;
                    if (verbose())
                        std::printf(
                            "  pin %zu moved %.3f (y %.4f) and leans %.2f degrees %.2f s after the throw\n",
                            i + 1, glm::distance(pin.position(), g.pinPosArray[i]),
                            pin.position().y - g.pinPosArray[i].y,
                            glm::degrees(std::acos(std::min(1.0f, pin.up().y))),
                            static_cast<float>(f + 1) * kFrame);
                }
            }
        }
        g.shotStarted = g.ballReachedEnd = false;
        g.spinAfterThrow = true;
        g.spinValue = 0;
        out.down = g.totalFallenPins;
        for (size_t i = 0; i < 10; ++i) {
            out.fallen[i] = g.fallenArray[i];
            out.below += belowDeck(*g.pinsArray[i]);
            if (verbose() && belowDeck(*g.pinsArray[i])) {
                const Sink sink = sinking(*g.pinsArray[i]);
                std::printf("  pin %zu lies %.2f under the floor at (%.2f, %.2f, %.2f)\n", i + 1, sink.depth,
                            sink.at.x, sink.at.y, sink.at.z);
            }
            out.movedEarly += moved[i];
        }
        return out;
    }
};

// Neighbours in the rack: side by side or one behind the other across a row, and the pin straight
// behind across two rows (a "sleeper"); a leave whose standing pins are not all linked is a split.
bool linked(const pv::Vec3& a, const pv::Vec3& b) {
    const float d = glm::distance(pv::Vec2(a.x, a.z), pv::Vec2(b.x, b.z));
    return d < 3.0f || (std::abs(a.x - b.x) < 0.1f && d < 5.0f);
}

// "7-10" for a split leave, empty otherwise (the head pin must be down).
std::string splitName(const mainScript& g, const std::array<int, 10>& fallen) {
    std::vector<size_t> standing;
    for (size_t i = 0; i < 10; ++i)
        if (!fallen[i]) standing.push_back(i);
    if (fallen[0] == 0 || standing.size() < 2) return {};
    std::vector<bool> reached(standing.size(), false);
    std::vector<size_t> todo{0};
    reached[0] = true;
    while (!todo.empty()) {
        size_t a = todo.back();
        todo.pop_back();
        for (size_t b = 0; b < standing.size(); ++b)
            if (!reached[b] && linked(g.pinPosArray[standing[a]], g.pinPosArray[standing[b]])) {
                reached[b] = true;
                todo.push_back(b);
            }
    }
    if (std::all_of(reached.begin(), reached.end(), [](bool r) { return r; })) return {};
    std::string name;
    for (size_t i : standing)
        name += (name.empty() ? "" : "-") + std::to_string(i + 1);
    return name;
}

float percentile(std::vector<float> v, float p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<float>(v.size() - 1) + 0.5f));
    return v[i];
}

struct World {
    std::unique_ptr<pv::Engine> engine;
    mainScript* game = nullptr;
};

World openGame(uint32_t seed) {
    World w;
    w.engine = std::make_unique<pv::Engine>(pvbench::headlessDesc(seed));
    auto scene = pv::loadScene(*w.engine, "1");
    if (!scene) {
        std::fprintf(stderr, "%s\n", scene.error().c_str());
        std::exit(1);
    }
    w.engine->setScene(std::move(*scene));
    w.engine->frame(kFrame);
    w.game = w.engine->scene()->find("ball")->getComponent<mainScript>();
    w.game->showHelpScreen = false;
    w.game->setGameMode(mainScript::NORMAL);
    w.game->setPlayerCount(1);
    w.game->startGame();
    for (int i = 0; i < 60; ++i)
        w.engine->frame(kFrame);
    return w;
}

Throw plan(const Kind& k, std::mt19937& rng) {
    auto gauss = [&](float s) { return std::normal_distribution<float>(0, s)(rng); };
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // The aim error, drawn again while it would send the ball outside the kind's range: the same
    // spread as rolling every ball and keeping the kind's own, without rolling the rest.
    auto aim = [&](float sigma) {
        float at = k.targetX + gauss(sigma);
        for (int i = 0; i < 1000 && !k.keeps(at); ++i)
            at = k.targetX + gauss(sigma);
        return at;
    };
    Throw t{};
    t.speed = k.speed + uni(-3, 3);
    const float T = kRollToPins / t.speed;
    switch (k.curve) {
    case Curve::Straight: {
        const float at = aim(kSteeredAimSigma);
        t.vx = uni(-k.vxSpread, k.vxSpread);
        t.startX = at - t.vx * T;
        t.hook = 0;
        break;
    }
    case Curve::HookStyle: {
        // Leaves from a little outside the target and curves back in.
        const float at = aim(kHookAimSigma);
        t.hook = k.bend * uni(0.8f, 1.2f);
        t.startX = k.targetX - (k.bend < 0 ? -0.5f : 0.5f);
        t.vx = (at - t.startX - 0.5f * t.hook * T * T) / T;
        break;
    }
    case Curve::Computer:
        // The computer's first ball: placed anywhere within a unit of the middle, rolled straight.
        t.startX = uni(-1, 1);
        t.vx = uni(-0.6f, 0.6f);
        t.speed = static_cast<float>(std::uniform_int_distribution<int>(50, 69)(rng));
        t.hook = 0;
        break;
    case Curve::Steered: {
        // Thrown a little outward, then the finger turns it toward the pocket.
        const float at = aim(kSteeredAimSigma);
        const float vxEnd = k.bend * uni(0.7f, 1.3f);
        const float vx0 = -0.4f * vxEnd;
        t.steerFrames = std::uniform_int_distribution<int>(12, 24)(rng);
        t.steerStep = (vxEnd - vx0) / static_cast<float>(t.steerFrames);
        const float ts = static_cast<float>(t.steerFrames) * kFrame;
        t.vx = vx0;
        t.startX = at - 0.5f * (vx0 + vxEnd) * ts - vxEnd * (T - ts);
        t.hook = 0;
        break;
    }
    }
    t.startX = std::clamp(t.startX, -4.5f, 4.5f);
    return t;
}

void feel(int balls) {
    // Between the head pin and the 3 lies the pocket (|x| 0.4 to 0.8 at the first contact): it
    // strikes most often. Nearer the middle the ball meets the head pin high or full in the face.
    const Kind kinds[] = {
        {"fast pocket right", 0.6f, 65, Curve::Straight, 0, 0.4f, 0.8f},
        {"fast pocket left", -0.6f, 65, Curve::Straight, 0, -0.8f, -0.4f},
        {"light pocket", 1.0f, 60, Curve::Straight, 0, 0.8f, 1.2f},
        {"high pocket", 0.3f, 65, Curve::Straight, 0, 0.2f, 0.4f},
        {"head-on", 0.0f, 65, Curve::Straight, 0, -0.2f, 0.2f},
        {"Brooklyn", -0.6f, 64, Curve::HookStyle, -4.5f, -0.8f, -0.4f},
        {"wide", 2.5f, 55, Curve::Straight, 0},
        {"gutter", 4.5f, 50, Curve::Straight, 0, 0, 0, 0},
        {"hook, hook style", 0.6f, 64, Curve::HookStyle, -4.5f, 0.4f, 0.8f},
        {"hook, steered", 0.6f, 64, Curve::Steered, -2.5f, 0.4f, 0.8f},
        {"computer", 0, 60, Curve::Computer, 0},
    };
    World w = openGame(1);
    Lab lab{*w.engine, *w.game, {}, 1};
    const pv::Node& pin0 = *w.game->pinsArray[0];
    const auto& collider = *pin0.getComponent<pv::MeshCollider>();
    lab.hull = collider.points();
    std::printf("pin hull: %d collision points from %zu mesh points\n", collider.shapePointCount(),
                lab.hull.size());
    for (pv::Vec3 p : lab.hull)
        lab.pinHeight = std::max(lab.pinHeight, p.y);
    std::mt19937 rng(20240611u);

    std::printf("%-18s %6s %5s %7s %6s %7s  %-34s %17s %6s %6s\n", "kind", "thrown", "balls", "strikes",
                "pins", "splits", "most left splits", "rise p50/p99/max", "below", "early");
    double strikeWall = 0;
    int strikeFrames = 0;
    // Every ball again, by where it met the rack (|x| of the ball at its first pin contact).
    struct Zone {
        const char* name;
        float upTo;
        int balls = 0, strikes = 0, splits = 0;
    };
    Zone zones[] = {{"head-on", 0.2f},      {"high", 0.4f},  {"pocket", 0.8f},
                    {"light pocket", 1.2f}, {"thin", 1.56f}, {"past the head pin", 1e8f}};
    // PV_BENCH_KINDS="head-on,wide" rolls only the kinds named (for tuning sweeps).
    const char* only = std::getenv("PV_BENCH_KINDS");
    for (const Kind& k : kinds) {
        if (only && !std::strstr(only, k.name)) continue;
        int strikes = 0, pins = 0, splits = 0, below = 0, early = 0;
        std::map<std::string, int> leaves;
        std::vector<float> rises;
        int thrown = 0, kept = 0;
        while (kept < balls && thrown < 12 * balls) {
            ++thrown;
            Throw t = plan(k, rng);
            if (std::strcmp(k.name, "gutter") == 0) {
                t.startX = 4.5f;
                t.vx = std::uniform_real_distribution<float>(2.5f, 3.5f)(rng);
            }
            const Outcome o = lab.roll(t);
            const std::string split = splitName(*w.game, o.fallen);
            // Every ball counts by where it met the rack; only the kind's own balls count for it.
            if (o.contactX < 1e8f)
                for (Zone& z : zones)
                    if (std::abs(o.contactX) < z.upTo) {
                        ++z.balls;
                        z.strikes += o.down == 10;
                        z.splits += !split.empty();
                        break;
                    }
            if (!k.keeps(o.contactX)) continue;
            ++kept;
            strikes += o.down == 10;
            pins += o.down;
            below += o.below;
            early += o.movedEarly;
            rises.push_back(o.maxRise / lab.pinHeight);
            if (!split.empty()) {
                ++splits;
                ++leaves[split];
            }
            if (std::strncmp(k.name, "fast pocket", 11) == 0) {
                strikeWall += o.strikeWall;
                strikeFrames += o.strikeFrames;
            }
        }
        std::vector<std::pair<int, std::string>> top;
        for (auto& [name, n] : leaves)
            top.emplace_back(-n, name);
        std::sort(top.begin(), top.end());
        std::string most;
        for (size_t i = 0; i < std::min<size_t>(4, top.size()); ++i)
            most += (i ? ", " : "") + top[i].second + " " + std::to_string(-top[i].first);
        const float n = static_cast<float>(std::max(kept, 1));
        std::printf("%-18s %6d %5d %6.0f%% %6.2f %6.0f%%  %-34s %5.2f/%5.2f/%5.2f %6d %6d\n", k.name, thrown,
                    kept, 100.0f * static_cast<float>(strikes) / n, static_cast<float>(pins) / n,
                    100.0f * static_cast<float>(splits) / n, most.c_str(), percentile(rises, 0.5f),
                    percentile(rises, 0.99f), percentile(rises, 1.0f), below, early);
        std::fflush(stdout);
    }
    std::printf("\nby where the ball met the rack (|x| at the first pin contact)\n");
    float from = 0;
    for (const Zone& z : zones) {
        const float n = static_cast<float>(std::max(z.balls, 1));
        if (z.upTo < 1e8f)
            std::printf("  %-18s %4.2f-%4.2f %5d balls  strikes %3.0f%%  splits %3.0f%%\n", z.name, from,
                        z.upTo, z.balls, 100.0f * static_cast<float>(z.strikes) / n,
                        100.0f * static_cast<float>(z.splits) / n);
        else
            std::printf("  %-18s %4.2f-     %5d balls  strikes %3.0f%%  splits %3.0f%%\n", z.name, from,
                        z.balls, 100.0f * static_cast<float>(z.strikes) / n,
                        100.0f * static_cast<float>(z.splits) / n);
        from = z.upTo;
    }
    if (strikeFrames)
        std::printf("one frame during a pocket strike (the second after contact): %.0f us\n",
                    1e6 * strikeWall / strikeFrames);

    // At rest: a full rack standing, the ball waiting at the line.
    w.game->resetPins();
    w.game->thisRigidbody->setVelocity(pv::Vec3(0));
    w.game->thisRigidbody->setPosition(w.game->ballStartPos);
    for (int i = 0; i < 60 * 4; ++i)
        lab.frame();
    const auto restStart = Clock::now();
    const int restFrames = 600;
    for (int i = 0; i < restFrames; ++i)
        lab.frame();
    std::printf("one frame at rest: %.0f us\n",
                1e6 * std::chrono::duration<double>(Clock::now() - restStart).count() / restFrames);
}

// The tenth-frame totals and strikes of one slot, read from the JSON lines of the autoplay.
struct SlotFigures {
    double scoreSum = 0, strikeSum = 0;
    int sheets = 0;
};

std::vector<int> numbersAfter(const std::string& line, const std::string& key) {
    std::vector<int> out;
    size_t at = line.find("\"" + key + "\":[");
    if (at == std::string::npos) return out;
    const char* p = line.c_str() + at + key.size() + 4;
    while (*p && *p != ']') {
        char* end = nullptr;
        long v = std::strtol(p, &end, 10);
        if (end == p) break;
        out.push_back(static_cast<int>(v));
        p = *end == ',' ? end + 1 : end;
    }
    return out;
}

SlotFigures slotFigures(const std::string& lines, size_t slot) {
    SlotFigures f;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        auto scores = numbersAfter(line, "scores");
        auto strikes = numbersAfter(line, "strikes");
        if (scores.size() <= slot || strikes.size() <= slot) continue;
        f.scoreSum += scores[slot];
        f.strikeSum += strikes[slot];
        ++f.sheets;
    }
    return f;
}

void games(int count) {
    for (const char* mode : {"single", "vs-cpu"}) {
        pv::Engine engine(pvbench::headlessDesc(1));
        std::ostringstream out, err;
        auto r = pvgame::runAutoplay(engine, mode, count, 1, out, err);
        if (r.exitCode != 0) {
            std::fprintf(stderr, "%s", err.str().c_str());
            std::exit(1);
        }
        const bool cpu = std::strcmp(mode, "vs-cpu") == 0;
        const SlotFigures f = slotFigures(out.str(), cpu ? 1 : 0);
        const double n = std::max(1, f.sheets);
        std::printf("%-8s %d games: %s average %.1f, %.1f strikes a game\n", mode, f.sheets,
                    cpu ? "the computer's" : "the bot's", f.scoreSum / n, f.strikeSum / n);
        if (!cpu)
            std::printf("         the bot's spread at the rack: %.2f hook style, %.2f steered "
                        "(the feel section rolls with %.2f and %.2f)\n",
                        r.aimSpread[0], r.aimSpread[1], kHookAimSigma, kSteeredAimSigma);
    }
}

void speed(int runs) {
    std::vector<double> rates;
    for (int r = 0; r < runs; ++r) {
        pv::Engine engine(pvbench::headlessDesc(1));
        std::ostringstream out, err;
        auto res = pvgame::runAutoplay(engine, "single", 20, 1, out, err);
        rates.push_back(res.wallSeconds > 0 ? res.simSeconds / res.wallSeconds : 0);
        std::printf("  run %d: %.0f sim s in %.2f wall s, %.1f sim s per wall s\n", r + 1, res.simSeconds,
                    res.wallSeconds, rates.back());
        std::fflush(stdout);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("20 single games, seed 1: min %.1f, median %.1f sim s per wall s over %d runs\n",
                rates.front(), rates[rates.size() / 2], runs);
}

} // namespace

int main(int argc, char** argv) {
    registerGameTypes();
    // The game's log (page names sent to the host and the like) goes to the error stream, so the
    // tables stay readable.
    pv::setLogSink(
        [](std::string_view line) { std::fprintf(stderr, "%.*s\n", int(line.size()), line.data()); });
    std::map<std::string, int> sections;
    const std::map<std::string, int> defaults{{"feel", 200}, {"games", 50}, {"speed", 5}};
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        if (!defaults.count(s)) {
            std::fprintf(stderr, "usage: bench_pin_action [feel [balls]] [games [games]] [speed [runs]]\n");
            return 2;
        }
        int n = defaults.at(s);
        if (i + 1 < argc && std::isdigit(static_cast<unsigned char>(argv[i + 1][0])))
            n = std::atoi(argv[++i]);
        sections[s] = std::max(1, n);
    }
    if (sections.empty()) sections = defaults;
    if (sections.count("feel")) feel(sections["feel"]);
    if (sections.count("games")) games(sections["games"]);
    if (sections.count("speed")) speed(sections["speed"]);
    return 0;
}
