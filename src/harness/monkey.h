// The monkey: a random player over the real game. It plays the loaded game scene through the
// engine's input queue (the one --replay feeds): clicks on the controls that are visible and
// interactable right now (found from the canvas), the back key, swipes and double taps on the
// ball, random taps, at random gaps of 1 to 120 frames so that many inputs land during
// animations. After every frame it checks the invariants of the screen flow; at the end it takes
// the recovery path (back to the main menu, a one-player game, one throw) and needs a ball scored.
// Every run writes the session file that reproduces it with --replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace pv {
class Engine;
}

namespace pvgame {

// Where the monkey's choices come from: a seeded generator, or the bytes a fuzzer hands over.
class MonkeyChoices {
public:
    virtual ~MonkeyChoices() = default;
    // A number in 0 .. n-1 (n >= 1).
    virtual int pick(int n) = 0;
    // No more choices to make: the run goes to its recovery path.
    virtual bool exhausted() const { return false; }
};

class SeededChoices : public MonkeyChoices {
public:
    explicit SeededChoices(uint32_t seed) : rng_(seed) {}
    int pick(int n) override { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

private:
    std::mt19937 rng_;
};

class ByteChoices : public MonkeyChoices {
public:
    ByteChoices(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    int pick(int n) override;
    bool exhausted() const override { return at_ >= size_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

struct MonkeyRun {
    uint32_t seed = 1; // the game's random generator (the session file's seed)
    int inputs = 60;   // at most; fewer when the choices run out
    int width = 540, height = 960;
};

struct MonkeyReport {
    std::string failure; // empty when every invariant held and the recovery scored a ball
    int inputs = 0;      // inputs played before the recovery path
    int frames = 0;      // frames run in all
    std::string session; // the session file (JSON lines) that replays the run
};

// Loads the game scene into engine (set up as a headless --replay run sets it up) and plays.
MonkeyReport runMonkey(pv::Engine& engine, const MonkeyRun& run, MonkeyChoices& choices);

} // namespace pvgame
