// TextInputHost: how a focused input field asks the platform for text input (on the desktop,
// SDL text input with the IME candidate window placed at the field). Installed by whoever owns
// the window: engine.setService<TextInputHost>(std::make_unique<SdlTextInputHost>(engine)).
// Headless runs have none; the fields still take text events from Input.
#pragma once

#include "platform/ui/ui_geometry.h"

namespace pv {

class Engine;

class TextInputHost {
public:
    virtual ~TextInputHost() = default;
    // The field's rectangle in screen pixels (origin bottom-left).
    virtual void startTextInput(const UiRect& field) = 0;
    virtual void stopTextInput() = 0;
};

class SdlTextInputHost : public TextInputHost {
public:
    explicit SdlTextInputHost(Engine& engine) : engine_(engine) {}
    void startTextInput(const UiRect& field) override;
    void stopTextInput() override;

private:
    Engine& engine_;
};

} // namespace pv
