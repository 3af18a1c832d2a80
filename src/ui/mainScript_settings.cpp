// The settings screen's handlers: each changes the live value at once; the stored values change
// when the player leaves the screen by its back action (saveSettings).
#include "match/mainScript.h"

#include "audio/musicPlayer.h"

#include "platform/audio/audio_source.h"
#include "platform/core/node.h"
#include "platform/ui/controls.h"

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
