// The settings screen's handlers: each changes the live value at once; the stored values change
// when the player leaves the screen by its back action (saveSettings).
#include "match/mainScript.h"

#include "audio/musicPlayer.h"

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/catalogue.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "records/store_keys.h"

namespace {
// The language buttons: the chosen one in the primary buttons' orange (#d06c00, 3.6:1 under white
// text), the others in the buttons' blue.
const pv::Vec4 kLanguageChosenColour{0.816f, 0.424f, 0.0f, 1};
const pv::Vec4 kLanguageOtherColour{0.290f, 0.565f, 0.886f, 1};
} // namespace

void mainScript::onSoundEnabledToggle(bool val) {
    soundEnabled = val;
}

void mainScript::onSoundCheersEnabledToggle(bool val) {
    soundCheersEnabled = val;
}

void mainScript::onMusicSliderValueChange(float val) {
    musicVol = val;
    // Reached from the pause screen the music plays at its in-game level.
    setMenuMusicVol(bGamePaused ? musicVolMultiplierInGame : musicVolMultiplierMenu);
}

void mainScript::setMenuMusicVol(float val) {
    musicAudioSource->setVolume(musicVol * val);
    // Music turned up from silence starts again.
    if (musicVol > 0 && !musicAudioSource->isPlaying()) musicPlayer::playNextTrack = true;
}

void mainScript::setSpinToggleOption(bool val) {
    // The two toggles always show opposite states; set quietly so that neither echoes back.
    spinAfterThrow = val;
    spinToggleComponent1->setIsOnWithoutNotify(val);
    spinToggleComponent2->setIsOnWithoutNotify(!spinAfterThrow);
    spinToggleComponent1->refresh(false);
    spinToggleComponent2->refresh(false);
    // The help describes the style that is set.
    helpSteeringTextObj->setActive(spinAfterThrow);
    helpHookTextObj->setActive(!spinAfterThrow);
}

void mainScript::onSpinToggle2(bool on) {
    setSpinToggleOption(!on);
}

void mainScript::onClickLanguage(std::string code) {
    if (code == pv::Catalogue::of(engine()).language()) return;
    applyLanguage(code);
    if (pv::Catalogue::of(engine()).language() == code) storeString(store_keys::kLanguage, code);
}

void mainScript::chooseStartLanguage() {
    pv::Catalogue& texts = pv::Catalogue::of(engine());
    std::string code = texts.runLanguage();
    if (code.empty()) code = readString(store_keys::kLanguage, "");
    if (code.empty() || !texts.hasLanguage(code)) code = texts.defaultLanguage();
    applyLanguage(code);
}

void mainScript::applyLanguage(const std::string& code) {
    pv::Catalogue& texts = pv::Catalogue::of(engine());
    if (auto r = texts.setLanguage(code); !r) pv::log("texts: ", r.error());
    pv::refreshTexts(scene().root());
    // Texts the code writes on the screens a player can reach from the settings.
    if (highScoreText) {
        readHighScores();
        setHighScoresText();
    }
    if (gameMode == VS_CPU && aiPlaying) playerNameString = pv::tr(engine(), "player.cpu");
    if (sceneBound_) {
        renameDefaultPlayers();
        for (size_t i = 0; i < enterNamePlayerTexts.size(); ++i)
            enterNamePlayerTexts[i]->setTextWithoutNotify(playerNames[i]);
    }
    // The chosen language's button stands out.
    if (languageButtonsObj)
        for (size_t i = 0; i < languageButtonsObj->childCount(); ++i) {
            pv::Node& button = languageButtonsObj->child(i);
            if (pv::Image* image = button.getComponent<pv::Image>())
                image->colour =
                    button.name() == texts.language() ? kLanguageChosenColour : kLanguageOtherColour;
        }
}
