// The controller's own sounds: the interface click and the rolling of a ball.
#include "match/mainScript.h"

#include "platform/audio/audio_source.h"

void mainScript::playButtonClickSound() {
    if (soundEnabled && buttonClickSound) thisAudioSource->playOneShot(buttonClickSound);
}

void mainScript::startRollingSound() {
    ballRollingAudioSource->setVolume(soundEnabled ? 1.0f : 0.0f);
    ballRollingAudioSource->play();
}
