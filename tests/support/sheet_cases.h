// Whole one-player games and the sheets they make, shared by the rules' tests and the game's
// scoring tests (which bowl them through the real scene).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace pvtest {

using Cells = std::array<std::string, 21>;
using Totals = std::array<int, 10>;
// A frame without a total holds -1, because 0 is a real total: the all-gutters game below scores 0
// in ten frames.
constexpr Totals kUnscored = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

// A player's balls cut into ten frames, so that several players can be interleaved.
inline std::vector<std::vector<int>> framesOf(const std::vector<int>& balls) {
    // The balls must make up nine whole frames and a tenth, since the indexes are not checked
    // against the end of the list.
    std::vector<std::vector<int>> frames;
    size_t i = 0;
    for (int f = 0; f < 9; ++f) {
        // Only the first ball of a frame is tested, so a 0 followed by a 10 stays together as one
        // two-ball frame.
        if (balls[i] == 10) {
            frames.push_back({10});
            i += 1;
        } else {
            frames.push_back({balls[i], balls[i + 1]});
            i += 2;
        }
    }
    // Whatever is left is the tenth frame, one to three balls long without further cutting. In the
    // mixed game below the first nine frames use 14 of the 17 balls, which leaves {10, 8, 1}.
    frames.emplace_back(balls.begin() + static_cast<long>(i), balls.end());
    return frames;
}

// One game seen three ways. Frame f, counted from 0, starts at cell 2f; the tenth has three cells,
// 18 to 20, and its last is empty when no third ball is due. A strike before the tenth fills its
// second cell with "-". Totals run on from frame to frame: the mixed game opens 10+7+3 = 20, then
// its spare adds 10+9 to make 39, then the open 9 makes 48.
struct SheetCase {
    const char* name;
    std::vector<int> balls;
    Cells cells;
    Totals totals;
};

inline const std::vector<SheetCase>& sheetCases() {
    // Built on the first call and kept until the program ends, so callers may hold references into
    // it.
    static const std::vector<SheetCase> cases = {
        {"perfect game",
         std::vector<int>(12, 10),
         {"X", "-", "X", "-", "X", "-", "X", "-", "X", "-", "X",
          "-", "X", "-", "X", "-", "X", "-", "X", "X", "X"},
         {30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
        {"all gutters",
         std::vector<int>(20, 0),
         {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
          "0", "0", "0", "0", "0", "0", "0", "0", "0", ""},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"a mixed game",
         {10, 7, 3, 9, 0, 10, 0, 8, 8, 2, 0, 6, 10, 10, 10, 8, 1},
         {"X", "-", "7", "/", "9", "0", "X", "-", "0", "8", "8",
          "/", "0", "6", "X", "-", "X", "-", "X", "8", "1"},
         {20, 39, 48, 66, 74, 84, 90, 120, 148, 167}},
        {"strike, strike, open",
         {10, 10, 7, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         {"X", "-", "X", "-", "7", "2", "0", "0", "0", "0", "0",
          "0", "0", "0", "0", "0", "0", "0", "0", "0", ""},
         {27, 46, 55, 55, 55, 55, 55, 55, 55, 55}},
        {"tenth frame spare and a strike",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 3, 10},
         {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
          "0", "0", "0", "0", "0", "0", "0", "7", "/", "X"},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 20}},
        {"tenth frame spare and five",
         {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 3, 5},
         {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
          "1", "1", "1", "1", "1", "1", "1", "7", "/", "5"},
         {2, 4, 6, 8, 10, 12, 14, 16, 18, 33}},
        {"tenth frame strike then spare",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 1, 10, 7, 3},
         {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
          "0", "0", "0", "0", "0", "9", "/", "X", "7", "/"},
         {0, 0, 0, 0, 0, 0, 0, 0, 20, 40}},
        {"tenth frame strike, strike, seven",
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10, 7},
         {"0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
          "0", "0", "0", "0", "0", "0", "0", "X", "X", "7"},
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 27}},
        {"tenth frame open after a ninth-frame strike",
         {3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 3, 4, 10, 7, 2},
         {"3", "4", "3", "4", "3", "4", "3", "4", "3", "4", "3",
          "4", "3", "4", "3", "4", "X", "-", "7", "2", ""},
         {7, 14, 21, 28, 35, 42, 49, 56, 75, 84}},
    };
    return cases;
}

} // namespace pvtest
