/*
 * Turns logged balls into one bowler's figures and converts leaves between pin masks and text.
 * playerFigures drops the rows of other bowlers, tallies the rest into Rates, keeps the tallies
 * per leave in maps keyed by mask, and passes those maps to sorted for the ranked lists. A mask is
 * the common currency: bit gives a pin's place in it, and pinCount and isSplit decide from it
 * which tallies a ball belongs to. The one thing kept between calls is the list of common leaves,
 * built at its first use.
 */
#include "records/leave_stats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <map>

namespace records {

namespace {
// Pins that touch in the rack (numbers 1-10).
constexpr std::array<std::array<int, 2>, 18> kTouching{{{1, 2},
                                                        {1, 3},
                                                        {2, 3},
                                                        {2, 4},
                                                        {2, 5},
                                                        {3, 5},
                                                        {3, 6},
                                                        {4, 5},
                                                        {5, 6},
                                                        {4, 7},
                                                        {4, 8},
                                                        {5, 8},
                                                        {5, 9},
                                                        {6, 9},
                                                        {6, 10},
                                                        {7, 8},
                                                        {8, 9},
                                                        {9, 10}}};

uint16_t bit(int pin) {
    return static_cast<uint16_t>(1u << (pin - 1));
}

// The map walks its keys in ascending mask order and stable_sort keeps that order among equal
// tries, so the 7 pin (64) comes before the 10 pin (512). The cut comes after the sort, so it
// drops the leaves met least.
std::vector<LeaveFigure> sorted(const std::map<uint16_t, Rate>& byLeave, size_t limit) {
    std::vector<LeaveFigure> out;
    for (const auto& [leave, rate] : byLeave)
        out.push_back({leave, rate});
    // Most met first; ties in pin order so a page reads the same every time.
    std::stable_sort(out.begin(), out.end(),
                     [](const LeaveFigure& a, const LeaveFigure& b) { return a.rate.tries > b.rate.tries; });
    if (out.size() > limit) out.resize(limit);
    return out;
}

void count(Rate& rate, bool made) {
    ++rate.tries;
    rate.made += made ? 1 : 0;
}
} // namespace

std::optional<uint16_t> parseLeave(std::string_view text) {
    uint16_t mask = 0;
    size_t i = 0;
    if (text.empty()) return std::nullopt;
    while (i < text.size()) {
        int pin = 0;
        size_t digits = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 3) {
            pin = pin * 10 + (text[i] - '0');
            ++i;
            ++digits;
        }
        // The three-digit cap keeps pin at 999 or less, so it cannot overflow, and "1000" fails
        // here as 100. The range test has to come before bit(pin), which would shift by a negative
        // count for pin 0. Leading zeros pass: "07" is pin 7.
        if (digits == 0 || pin < 1 || pin > 10 || (mask & bit(pin))) return std::nullopt;
        mask = static_cast<uint16_t>(mask | bit(pin));
        if (i == text.size()) break;
        // A separator must have something after it, so "7-" is refused. The order of the pins is
        // not checked: "10-7" gives the same mask as "7-10".
        if (text[i] != '-' || i + 1 == text.size()) return std::nullopt;
        ++i;
    }
    return mask;
}

// Pins come out in ascending order whatever text the mask was parsed from: 0x224 gives "3-6-10".
// Bits above the tenth are ignored, and an empty mask gives an empty string.
std::string leaveName(uint16_t mask) {
    std::string name;
    for (int pin = 1; pin <= 10; ++pin)
        if (mask & bit(pin)) name += (name.empty() ? "" : "-") + std::to_string(pin);
    return name;
}

int pinCount(uint16_t mask) {
    return std::popcount(static_cast<unsigned>(mask & kFullRack));
}

bool isSplit(uint16_t mask) {
    mask &= kFullRack;
    if ((mask & bit(1)) || pinCount(mask) < 2) return false;
    // Spread from the lowest standing pin through touching standing pins.
    uint16_t reached = static_cast<uint16_t>(mask & -mask);
    // One pass can miss a pair listed before the one that reaches it, so passes repeat until none
    // adds a pin. For 6-7-8-9 the first pass adds 9, then 8 by {8, 9}, but {7, 8} has gone by
    // already; the second pass adds 7, and the leave is no split. For 7-10 nothing is added to the
    // 7, so reached differs from mask.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [a, b] : kTouching) {
            const bool ina = reached & bit(a), inb = reached & bit(b);
            // Just one end may be reached so far. Each growth therefore adds a new pin, which is
            // what ends the outer loop.
            if (ina != inb && (mask & bit(a)) && (mask & bit(b))) {
                reached = static_cast<uint16_t>(reached | bit(a) | bit(b));
                grew = true;
            }
        }
    }
    return reached != mask;
}

const std::vector<uint16_t>& commonLeaves() {
    // Built once, at the first call. Each text in the list must be one that parseLeave accepts,
    // because its result is dereferenced without a test.
    static const std::vector<uint16_t> leaves = [] {
        std::vector<uint16_t> out;
        for (const char* text : {"10", "7", "3-6-10", "2-4-5-8", "1-2-4-7", "4-6", "7-10", "6-7-10"})
            out.push_back(*parseLeave(text));
        return out;
    }();
    return leaves;
}

PlayerFigures playerFigures(const std::vector<BallRow>& rows, std::string_view player, bool computer) {
    PlayerFigures f;
    f.name = std::string(player);
    std::map<uint16_t, Rate> leaves, practice;
    for (const BallRow& r : rows) {
        if (r.computer != computer || r.player != player) continue;
        const uint16_t standing = r.standing & kFullRack;
        const uint16_t knocked = r.knocked & standing;
        if (standing == 0) continue;
        const bool cleared = knocked == standing;
        // Practice is taken out before the full-rack test, so a strike in practice never reaches
        // the game figures.
        if (r.mode == "practice") {
            count(practice[standing], cleared);
            continue;
        }
        if (standing == kFullRack) {
            ++f.firstBalls;
            f.firstBallPins += pinCount(knocked);
            count(f.strikes, cleared);
            continue;
        }
        // One ball can count in several rates. Knocking only the 10 from 7-10 adds a missed try to
        // spares, to splits and to that leave, but not to singlePin, which needs a lone pin.
        count(f.spares, cleared);
        if (pinCount(standing) == 1) count(f.singlePin, cleared);
        if (isSplit(standing)) count(f.splits, cleared);
        count(leaves[standing], cleared);
    }
    f.leaves = sorted(leaves, kTopLeaves);
    // The map's own size as the limit means no practised leave is cut.
    f.practice = sorted(practice, practice.size());
    return f;
}

} // namespace records
