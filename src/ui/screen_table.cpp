#include "ui/screen_table.h"

#include "match/mainScript.h"

namespace screens {

const std::array<Row, kCount>& table() {
    static constexpr std::array<Row, kCount> rows{{
        {kMainMenu, nullptr, nullptr, &mainScript::askCloseGame, "PlayBtn"},
        {kModeSelect, "ShowStart", "开始游戏YS", &mainScript::backToMainMenuTitleIn, "SingleBtn"},
        {kEnterName, "ShowStart", "开始游戏YS", &mainScript::backFromEnterName, "StartBtn"},
        {kAbout, nullptr, nullptr, &mainScript::backToMainMenu, "BackBtn"},
        // The carousel is left with its OK button only.
        {kBallSelect, "ShowBallSelect", "选球页YS", nullptr, "OkBtn"},
        {kStats, "ShowStats", "统计数据页YS", &mainScript::backFromStats, "BackBtn"},
        // A game pauses; practice goes back to the mode screen.
        {kInGame, nullptr, nullptr, &mainScript::backFromInGame, nullptr},
        {kPause, "ShowPause", "暂停页YS", &mainScript::backFromPause, "ResumeBtn"},
        {kGameOver, "ShowWinAndLose", "结算页YS", &mainScript::quitToMainMenu,
         "ButtonsPlace/Buttons/ReplayBtn"},
        // A question starts on its cancel: a key held a moment too long answers nothing.
        {kMessageBox, nullptr, nullptr, &mainScript::messageBoxOnCancel, "BG/Buttons/OkBtn|BG/Buttons/Btn1"},
        {kHelp, "ShowHelp", "帮助页YS", &mainScript::backFromHelp, nullptr},
        {kSettings, "ShowSetting", "设置页YS", &mainScript::backFromSettings, "SoundToggle"},
        {kHighScores, "ShowRank", "高分记录页YS", &mainScript::backToMainMenu, "BackBtn"},
        {kPractice, "ShowStart", "练习页YS", &mainScript::backToModeSelect, "Leaves/Leave0"},
        {kLeaveStats, "ShowStats", "统计数据页YS", &mainScript::backToStats, "BackBtn"},
    }};
    return rows;
}

const std::array<Overlay, kOverlayCount>& overlays() {
    static constexpr std::array<Overlay, kOverlayCount> rows{{
        // Each starts on its way out, as a question starts on its cancel.
        {"promotion panel", &mainScript::promotionPanelShowing, &mainScript::closePromotionPanel,
         "MoreGames/BGBlack/CloseBtn"},
        {"rate prompt", &mainScript::ratePromptShowing, &mainScript::closeRatePrompt,
         "RateGame/BG/Box/LaterBtn"},
        // Back ends the replay and nothing else; the match under it has not moved.
        {"instant replay", &mainScript::instantReplayTakesBack, &mainScript::endInstantReplay, nullptr},
    }};
    return rows;
}

std::array<std::string, kCount> nameStrings() {
    std::array<std::string, kCount> names;
    for (size_t i = 0; i < kCount; ++i)
        names[i] = std::string(table()[i].name);
    return names;
}

const Row* find(std::string_view name) {
    for (const Row& row : table())
        if (row.name == name) return &row;
    return nullptr;
}

bool isMenu(std::string_view name, bool paused, bool complete) {
    if (name == kSettings) return !paused;
    if (name == kStats || name == kLeaveStats) return !complete;
    return name == kMainMenu || name == kModeSelect || name == kEnterName || name == kAbout ||
           name == kHighScores || name == kPractice;
}

} // namespace screens
