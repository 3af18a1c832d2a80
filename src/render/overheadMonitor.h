// overheadMonitor: the screen of the monitor that hangs over the lane, as in a real bowling
// centre: whose ball it is and that player's score (the last known running total). Scenery
// only: it reads the controller's public fields and changes nothing. Its picture is drawn into a
// texture of its own when a camera is about to show it and what it shows has changed, so a
// headless run never draws one (and the menus, which hide the lane, never ask).
#pragma once

#include "platform/base/math.h"
#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

#include <memory>
#include <string>

namespace pv {
class Texture;
class MeshRenderer;
} // namespace pv
class mainScript;

class overheadMonitor : public pv::Behaviour {
public:
    static constexpr int kWidth = 512, kHeight = 256;

    pv::Vec4 screenColour{0.04f, 0.07f, 0.14f, 1};
    pv::Vec4 nameColour{0.86f, 0.9f, 1, 1};
    pv::Vec4 scoreColour{1, 0.82f, 0.38f, 1};

    void start() override;
    void onWillRenderObject(pv::Camera& camera) override;

    // What the screen shows: the name line and the score line (empty before the first draw).
    const std::string& shownName() const { return name_; }
    const std::string& shownScore() const { return score_; }
    const std::shared_ptr<pv::Texture>& texture() const { return texture_; }

    static void bind(pv::TypeBuilder<overheadMonitor>& t);

private:
    // The two lines for the controller's state now.
    void lines(std::string& name, std::string& score) const;
    void paint();

    // Found at start in its own scene (the controller on "ball", the renderer on its own node):
    // held under the binder's invariant (match/scene_binder.h).
    mainScript* game_ = nullptr;
    pv::MeshRenderer* screen_ = nullptr;
    std::shared_ptr<pv::Texture> texture_;
    std::string name_, score_;
};
