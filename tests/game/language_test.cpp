// The language on the real scene: the settings screen's choice shows at once and is stored, the
// next start takes it, a run's own language wins without being stored, a missing key shows as
// itself; and every text of every screen fits its rectangle in every language, on a phone and
// on a 4:3 tablet.
#include "game_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "support/log_capture.h"

#include "platform/prefs/prefs_store.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/messageBoxScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using pvtest::GameFixture;

namespace {

// A fixture on one store for the whole test, so that a second start sees what the first stored.
std::unique_ptr<GameFixture> startOn(pv::PrefsStore& store, const std::string& runLanguage = "",
                                     int width = 1080, int height = 1920) {
    return std::make_unique<GameFixture>(5489u, width, height, [&](pv::Engine& e) {
        e.setService(std::make_unique<pv::PrefsStore>(std::filesystem::path()));
        for (const auto& [key, value] : store.entries())
            if (const std::string* s = std::get_if<std::string>(&value))
                e.service<pv::PrefsStore>()->setString(key, *s);
        if (!runLanguage.empty()) pv::Catalogue::of(e).setRunLanguage(runLanguage);
    });
}

std::string shown(GameFixture& f, const std::string& path) {
    return f.scene().find(path)->getComponent<pv::Text>()->text;
}

TEST(Language, TheSettingsChoiceShowsAtOnceIsStoredAndTheNextStartTakesIt) {
    pv::PrefsStore carried{std::filesystem::path()};
    auto f = startOn(carried);
    EXPECT_EQ(shown(*f, "Canvas/MainMenu/PlayBtn/Text"), "开始游戏");
    f->game->switchScreen("Settings");
    f->settle();
    f->game->onClickLanguage("en");
    // No frame has run: the texts of every screen, the code's own ones included, are English.
    EXPECT_EQ(shown(*f, "Canvas/Settings/Title"), "Settings");
    EXPECT_EQ(shown(*f, "Canvas/MainMenu/PlayBtn/Text"), "Play");
    EXPECT_EQ(f->game->highScoreText->text.substr(0, 9), "Player : ");
    pv::PrefsStore& store = *f->engine.service<pv::PrefsStore>();
    EXPECT_EQ(store.getString("language", ""), "en");
    f->game->askQuitGame();
    EXPECT_EQ(messageBoxScript::msgText, "Are you sure you want to quit this game?");
    EXPECT_EQ(messageBoxScript::msgBtnsText[1], "Yes");
    // The chosen button stands out from the other.
    auto colour = [&](const char* code) {
        return f->scene()
            .find(std::string("Canvas/Settings/Language/") + code)
            ->getComponent<pv::Image>()
            ->colour;
    };
    EXPECT_NE(colour("en"), colour("zh"));
    const pv::Vec4 chosen = colour("en");
    f->game->onClickLanguage("zh");
    EXPECT_EQ(colour("zh"), chosen);
    EXPECT_EQ(shown(*f, "Canvas/MainMenu/PlayBtn/Text"), "开始游戏");
    f->game->onClickLanguage("en");

    carried.setString("language", store.getString("language", ""));
    f.reset();
    auto again = startOn(carried);
    EXPECT_EQ(shown(*again, "Canvas/MainMenu/PlayBtn/Text"), "Play");
    EXPECT_EQ(mainScript::playerNames[0], "Player 1");
}

TEST(Language, ARunsOwnLanguageWinsOverTheStoredOneAndIsNotStored) {
    pv::PrefsStore carried{std::filesystem::path()};
    carried.setString("language", "en");
    auto f = startOn(carried, "zh");
    EXPECT_EQ(shown(*f, "Canvas/MainMenu/PlayBtn/Text"), "开始游戏");
    EXPECT_EQ(f->engine.service<pv::PrefsStore>()->getString("language", ""), "en");
    // A stored language without texts is passed over for the default.
    carried.setString("language", "xx");
    f.reset();
    f = startOn(carried);
    EXPECT_EQ(pv::Catalogue::of(f->engine).language(), "zh");
}

TEST(Language, ANameTheGameGaveInOneLanguageIsTheDefaultOfTheOther) {
    pv::PrefsStore carried{std::filesystem::path()};
    carried.setString("language", "en");
    carried.setString("playerName0", "玩家1");
    carried.setString("playerName1", "Bo");
    carried.setString("playerName2", "玩家 3");
    carried.setString("playerName3", "玩家1");    // another slot's default is a name like any other
    carried.setString("highscoresName4", "玩家"); // an empty row moved down the table
    auto f = startOn(carried);
    EXPECT_EQ(mainScript::playerNames, (std::array<std::string, 4>{"Player 1", "Bo", "Player 3", "玩家1"}));
    const std::string& table = f->game->highScoreText->text;
    EXPECT_EQ(table.substr(table.rfind('\n') + 1), "Player :  --");
    f->game->onClickLanguage("zh");
    EXPECT_EQ(mainScript::playerNames, (std::array<std::string, 4>{"玩家1", "Bo", "玩家3", "玩家1"}));
    EXPECT_EQ(f->game->enterNamePlayerTexts[0]->text, "玩家1");
}

TEST(Language, AgainstTheComputerItsNameFollowsTheLanguage) {
    pv::PrefsStore carried{std::filesystem::path()};
    auto f = startOn(carried);
    f->game->switchScreen("EnterName"); // the start from the name entry lays out the name tabs
    f->settle();
    f->startMatch(mainScript::VS_CPU);
    EXPECT_EQ(f->game->scorecardNamesTexts[1]->text, "电脑");
    f->game->onClickLanguage("en");
    EXPECT_EQ(f->game->scorecardNamesTexts[1]->text, "CPU");
}

TEST(Language, AMissingKeyShowsAsItselfWithOneLogLine) {
    pv::PrefsStore carried{std::filesystem::path()};
    auto f = startOn(carried);
    pvtest::LogCapture log;
    pv::Text* t = f->scene().find("Canvas/MainMenu/PlayBtn/Text")->getComponent<pv::Text>();
    t->setKey("MainMenu.NoSuchButton");
    EXPECT_EQ(t->text, "MainMenu.NoSuchButton");
    f->frames(2);
    EXPECT_EQ(pv::tr(f->engine, "MainMenu.NoSuchButton"), "MainMenu.NoSuchButton");
    EXPECT_EQ(log.count("texts: no 'MainMenu.NoSuchButton' in lang/zh.json"), 1);
    EXPECT_EQ(log.lines.size(), 1u);
}

// A two-button box that brings no labels of its own speaks the run's language, not English.
TEST(Language, ABoxWithoutLabelsOfItsOwnShowsTheCataloguesButtons) {
    pv::PrefsStore carried{std::filesystem::path()};
    for (const char* code : {"zh", "en"}) {
        mainScript::resetApplicationState(); // the box's labels as a fresh run has them
        auto f = startOn(carried, code);
        messageBoxScript::msgText = pv::tr(f->engine, "message.quitGame");
        messageBoxScript::messageType = messageBoxScript::CANCEL_YES;
        f->game->switchScreen("MessageBox");
        f->settle();
        EXPECT_EQ(shown(*f, "Canvas/MessageBox/BG/Buttons/Btn1/Text"), pv::tr(f->engine, "message.cancel"))
            << code;
        EXPECT_EQ(shown(*f, "Canvas/MessageBox/BG/Buttons/Btn2/Text"), pv::tr(f->engine, "message.yes"))
            << code;
    }
    messageBoxScript::messageType = messageBoxScript::OK;
}

// Texts the code writes into the scene, with the keys it writes: they must fit as well.
struct CodeText {
    const char* path;
    const char* key;
};
const CodeText kCodeTexts[] = {
    {"Canvas/MessageBox/BG/Message", "message.restartGame"},
    {"Canvas/MessageBox/BG/Message", "message.noBallForCpu"},
    {"Canvas/MessageBox/BG/Buttons/Btn1/Text", "message.cancel"},
    {"Canvas/MessageBox/BG/Buttons/Btn2/Text", "message.yes"},
    {"Canvas/InGame/BottomBlinkingText", "turn.thinking"},
    {"Canvas/InGame/ScorecardParent/NamesGroup/NameBtn1/Text", "player.cpu"},
    {"Canvas/GameOver/Panels/VsCPU/WinnerNameText", "player.cpu"},
    {"Canvas/BallSelect/SetTitle", "ballSelect.set2"},
};

struct Size {
    int width, height;
};

// Every keyed text of the scene, and the code's texts above, laid out at its rectangle's width:
// no line wider than the rectangle, and no line cut off below it (a text that wraps where one
// line fits loses its second line).
TEST(Language, EveryTextFitsItsRectangleInEveryLanguageOnAPhoneAndATablet) {
    pv::PrefsStore carried{std::filesystem::path()};
    for (Size size : {Size{540, 960}, Size{768, 1024}})
        for (const std::string& code : pv::Catalogue(PV_SOURCE_DIR "/assets").languages()) {
            auto f = startOn(carried, code, size.width, size.height);
            int checked = 0;
            auto check = [&](pv::Text& t, const std::string& what) {
                pv::RectTransform* rt = t.rectTransform();
                ASSERT_NE(rt, nullptr) << what;
                const pv::UiRect r = rt->rect();
                const bool wrap = t.horizontalOverflow == pv::HorizontalWrapMode::Wrap;
                const pv::TextLayout* l = t.layout(wrap ? r.width() : -1);
                ASSERT_NE(l, nullptr);
                const std::string where = code + " at " + std::to_string(size.width) + "x" +
                                          std::to_string(size.height) + ": " + what + " \"" + t.text + "\"";
                EXPECT_LE(l->width, r.width() + 0.5f) << where << " is wider than its " << r.width();
                // As the text draws: lines that do not fit are cut, but never the first one.
                if (t.verticalOverflow == pv::VerticalWrapMode::Truncate && l->lines.size() > 1) {
                    EXPECT_LE(l->height, r.height() + 0.5f)
                        << where << " takes " << l->lines.size() << " lines, " << l->height << " of its "
                        << r.height();
                }
                ++checked;
            };
            std::function<void(pv::Node&)> walk = [&](pv::Node& n) {
                if (pv::Text* t = n.getComponent<pv::Text>(); t && !t->key.empty()) check(*t, n.path());
                for (size_t i = 0; i < n.childCount(); ++i)
                    walk(n.child(i));
            };
            walk(f->scene().root());
            // The message box grows with its text: lay it out as the box does.
            for (const CodeText& c : kCodeTexts) {
                pv::Node* node = f->scene().find(c.path);
                ASSERT_TRUE(node && node->getComponent<pv::Text>()) << c.path;
                pv::Text* t = node->getComponent<pv::Text>();
                t->setKey(c.key);
                if (std::string(c.path) == "Canvas/MessageBox/BG/Message") {
                    f->game->messageBoxOk(t->text, "");
                    f->settle();
                    f->frames(2);
                }
                check(*t, c.path);
            }
            EXPECT_GT(checked, 100);
        }
}

} // namespace
