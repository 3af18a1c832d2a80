// A headless run of the real scene decodes no picture and no sound: it never draws or plays them.
// (Runs with a window or a screenshot decode pictures ahead, see the render tests.)
#include "game_fixture.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

#include <gtest/gtest.h>

namespace {

struct Seen {
    int textures = 0, decodedTextures = 0, clips = 0, decodedClips = 0;
    void texture(const std::shared_ptr<pv::Texture>& t) {
        if (!t || t->file().empty()) return; // made in code (glyph atlases, fallbacks)
        ++textures;
        decodedTextures += t->decoded();
    }
    void clip(const std::shared_ptr<pv::AudioClip>& c) {
        if (!c || c->isStreamed()) return;
        ++clips;
        decodedClips += c->decoded();
    }
    void walk(const pv::Node& n) {
        for (auto* r : n.getComponents<pv::MeshRenderer>())
            for (const auto& m : r->sharedMaterials)
                if (m)
                    for (const auto& [name, slot] : m->textures())
                        texture(slot.texture);
        for (auto* img : n.getComponents<pv::Image>())
            if (img->sprite) texture(img->sprite->texture());
        for (auto* s : n.getComponents<pv::AudioSource>())
            clip(s->clip());
        for (size_t i = 0; i < n.childCount(); ++i)
            walk(n.child(i));
    }
};

TEST(HeadlessAssets, APlayedBallDecodesNoPictureAndNoSound) {
    pvtest::GameFixture f;
    f.startMatch();
    f.ball().setVelocity({0, 0, 60});
    f.game->shotStarted = true;
    ASSERT_TRUE(f.runUntil([&] { return f.game->ballReachedEnd; }, 10));
    f.seconds(4); // the shot is resolved, the cheers would have played

    Seen seen;
    seen.walk(f.scene().root());
    for (const auto* list : {&f.game->strikeSounds, &f.game->strikeCheersSounds, &f.game->spareCheersSounds,
                             &f.game->gutterballSounds})
        for (const auto& c : *list)
            seen.clip(c);
    seen.clip(f.game->onePinFallSound);
    EXPECT_GT(seen.textures, 20); // the lane, the pins, the balls, the interface
    EXPECT_GT(seen.clips, 5);
    EXPECT_EQ(seen.decodedTextures, 0);
    EXPECT_EQ(seen.decodedClips, 0);
}

} // namespace
