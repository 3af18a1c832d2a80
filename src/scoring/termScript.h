// termScript: the shot badge over the lane (strike, spare, double, turkey, gutter). When its node
// is switched on it springs up to full size, holds a second, shrinks away and switches itself
// off again; all but the gutter badge burst their particles.
#pragma once

#include "match/tuning.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/sprite.h"

#include <array>
#include <memory>

namespace pv {
class Image;
class Node;
class RectTransform;
} // namespace pv

class termScript : public pv::Behaviour {
public:
    enum Term { STRIKE = 0, SPARE = 1, DOUBLE = 2, TURKEY = 3, GUTTER = 4 };
    static int termToShow;
    std::array<std::shared_ptr<pv::Sprite>, 5> termsTextures;
    // The burst. Unset: the badge's child "Particle". The scene can keep it apart (in front of the
    // overlay camera) so that the badge's growing scale does not carry it around.
    pv::Node* particleObj = nullptr;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void bounce(int sizeEnd);
    void bounceInvoke();
    void zoomOutInvoke();
    void cancelInvokes();
    // Gone at once, burst and all (an instant replay shows the lane clean).
    void hide();
    float size() const { return bounceActualSize; }

    static void bind(pv::TypeBuilder<termScript>& t);

private:
    pv::RectTransform* rectTransform = nullptr;
    pv::Image* image = nullptr;
    int bounceEnd = 1;
    float bounceAccel = badge::kSpringKeep;
    float bounceConvert = badge::kSpringPull;
    float bounceActualSize = 0;
    float bounceSizeAdd = badge::kFirstStep;
};
