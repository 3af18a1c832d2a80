// SkyBox: the material a camera clears to when its clear flags say skybox. On a camera's node it
// serves that camera; otherwise the first active one in the scene serves all cameras. The
// "skybox" shader draws a vertical gradient (_SkyTop, _SkyHorizon, _SkyBottom) or, when the
// material has a main texture, an equirectangular picture.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflection.h"
#include "platform/render/material.h"

#include <memory>

namespace pv {

class SkyBox : public Component {
public:
    static void bind(TypeBuilder<SkyBox>& t);

    std::shared_ptr<Material> material;

    void onEnable() override;
    void onDisable() override;
};

} // namespace pv
