/*
 * Checks the audio source every frame and, when it is idle and music is allowed, loads a random
 * track and plays it. Without a source awake() disables the component, to keep update() off the
 * null pointer.
 */
#include "audio/musicPlayer.h"

#include "match/mainScript.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/value_traits.h"

bool musicPlayer::playNextTrack = true;

void musicPlayer::awake() {
    thisAudioSource = node().getComponent<pv::AudioSource>();
    if (!thisAudioSource) {
        pv::log("musicPlayer on '", node().path(), "': needs an AudioSource");
        setEnabled(false);
    }
}

void musicPlayer::update() {
    // These tests only hold back a new start; a track already playing is not stopped here.
    if (mainScript::musicVol <= 0 || thisAudioSource->isPlaying() || !playNextTrack) return;
    const int pick = engine().random().range(0, static_cast<int>(musicArray.size()));
    auto clip =
        pv::loadResourceFor<pv::AudioClip>(engine(), "Musics/" + musicArray[static_cast<size_t>(pick)]);
    // A missing track leaves the source idle; the next frame tries again.
    thisAudioSource->setClip(clip ? *clip : nullptr);
    thisAudioSource->play();
}

void musicPlayer::bind(pv::TypeBuilder<musicPlayer>& t) {
    t.staticField("playNextTrack", &musicPlayer::playNextTrack);
}
