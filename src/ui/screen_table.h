// The screen table: the thirteen full-screen panels under "Canvas/", one row each, in their fixed
// order. A row gives the screen's name, the host page it announces when it is requested (with
// its log line) and its back action. The controller's name arrays, its node array and the back
// key are all built from this one table.
//
// Pending actions, the rules of the screen flow (what happens to input while screens change):
//  - One change is pending at a time. A later request replaces the pending screen and the
//    pending action together: an action belongs to the request that asked for it, so a request
//    made after it (a button pressed while the screen moves out) drops it. An action is asked
//    for right after its own request (switchScreen, then doThisAfterAnim).
//  - No screen returns to itself: the screen a box returns to is never the box. A request made
//    while the box shows keeps the screen under the box as the one to return to.
//  - No action runs against a screen that has gone: a box counts one answer. Its buttons and
//    the back key do nothing once it has been answered and is on its way out, and an answer
//    given while the box is still opening counts as the answer.
//  - Back closes the top-most thing first: the promotion panel, the rate prompt, a box (one
//    still opening too: Back cancels it), an open settings tooltip, and only then the screen's
//    own back action. While any other change of screen is under way, Back waits for nothing:
//    it acts on the screen being left, and its request replaces the pending one.
#pragma once

#include <array>
#include <string>
#include <string_view>

class mainScript;

namespace screens {
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kModeSelect = "ModeSelect";
inline constexpr std::string_view kEnterName = "EnterName";
inline constexpr std::string_view kAbout = "About";
inline constexpr std::string_view kBallSelect = "BallSelect";
inline constexpr std::string_view kStats = "Stats";
inline constexpr std::string_view kInGame = "InGame";
inline constexpr std::string_view kPause = "Pause";
inline constexpr std::string_view kGameOver = "GameOver";
inline constexpr std::string_view kMessageBox = "MessageBox";
inline constexpr std::string_view kHelp = "Help";
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kHighScores = "HighScores";
// No screen pending (the flow's own marker, never a screen).
inline constexpr std::string_view kNone = "null";

struct Row {
    std::string_view name;
    const char* hostMethod; // announced when the screen is requested; null: nothing
    const char* logLine;    // the page's line in the log, with the announcement
    void (mainScript::*back)();
};

inline constexpr size_t kCount = 13;

// The names in table order, as the controller keeps them.
std::array<std::string, kCount> nameStrings();
// The table itself (ui/screen_table.cpp, where the back actions are complete types).
const std::array<Row, kCount>& table();
// The row of a screen name, or null for a name that is no screen.
const Row* find(std::string_view name);

// A menu screen of its own: no match may be live (paused or playing) under it. The settings
// and the statistics count only when not reached from a paused or a finished game.
bool isMenu(std::string_view name, bool paused, bool complete);
} // namespace screens
