// The screen table: the full-screen panels under "Canvas/", one row each, in their fixed
// order. A row gives the screen's name, the host page it announces when it is requested (with
// its log line) and its back action. The controller's name arrays, its node array and the back
// key are all built from this one table.
//
// Pending actions, the rules of the screen flow (what happens to input while screens change;
// docs/screen-flow.md says the same for players of the code):
//  - One change is pending at a time. A later request replaces the pending screen and the
//    pending action together: an action belongs to the request that asked for it (switchScreen,
//    then doThisAfterAnim), so a request made after it drops it. Requests from code, such as a
//    box's callback asking for the main menu, replace the box's return in the same way.
//  - A screen being left takes no more input (nor one that has just come with an action, until
//    the action has run the next frame): its controls let presses through to nothing and
//    the back key does nothing until the next screen shows. The change the player asked for
//    first is the one that happens; an answered box takes no second answer, and Back while a
//    box is opening waits for the box.
//  - No screen returns to itself: the screen a box returns to is never the box; a request made
//    while the box shows keeps the screen under the box as the one to return to. A return to
//    the screen that still shows (a box cancelled before it appeared) moves it back in.
//  - No action runs against a screen that has gone: an action runs only when its own request
//    arrives, and one that is no registered method stops the game at once (a programmer's error).
//  - Back closes the top-most thing first: what lies over the screens (overlays(): the
//    promotion panel, the rate prompt, an instant replay that plays), an open settings tooltip,
//    then the screen's own back action (on a box, its cancel). Closing one does nothing else.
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
// Spare practice's choice of leave, and the statistics' page of leaves.
inline constexpr std::string_view kPractice = "Practice";
inline constexpr std::string_view kLeaveStats = "LeaveStats";
// No screen pending (the flow's own marker, never a screen).
inline constexpr std::string_view kNone = "null";

struct Row {
    std::string_view name;
    const char* hostMethod; // announced when the screen is requested; null: nothing
    const char* logLine;    // the page's line in the log, with the announcement
    void (mainScript::*back)();
    // The control keys focus when the screen shows, under the screen's node; the first of
    // several (split by '|') that can be pressed. Null: none (the throw's screen, the help).
    const char* primary;
};

inline constexpr size_t kCount = 15;

// The names in table order, as the controller keeps them.
std::array<std::string, kCount> nameStrings();
// The table itself (ui/screen_table.cpp, where the back actions are complete types).
const std::array<Row, kCount>& table();
// The row of a screen name, or null for a name that is no screen.
const Row* find(std::string_view name);

// Something shown over the screens that Back closes before the screen's own action.
struct Overlay {
    std::string_view name;
    bool (mainScript::*showing)() const;
    void (mainScript::*close)();
    // As a screen's primary column, under "Canvas/": the control an opening overlay gives the
    // keys' focus to, so that Enter answers it at once. Null: it takes no focus.
    const char* primary;
};
inline constexpr size_t kOverlayCount = 3;
// Top-most first.
const std::array<Overlay, kOverlayCount>& overlays();

// A menu screen of its own: no match may be live (paused or playing) under it. The settings
// and the statistics count only when not reached from a paused or a finished game.
bool isMenu(std::string_view name, bool paused, bool complete);
} // namespace screens
