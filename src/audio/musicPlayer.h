// musicPlayer: on the node "music". Whenever the music is on and its source falls idle, it
// starts a track picked at random from the list, so the menus never fall silent.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <array>
#include <string>

namespace pv {
class AudioSource;
}

class musicPlayer : public pv::Behaviour {
public:
    // Cleared from a game's end until the game-over screen is left, so its music plays alone.
    static bool playNextTrack;

    void awake() override;
    void update() override;
    static void bind(pv::TypeBuilder<musicPlayer>& t);

private:
    // Loaded by resource path "Musics/" + entry.
    std::array<std::string, 2> musicArray{"track1", "track2"};
    pv::AudioSource* thisAudioSource = nullptr;
};
