// Game pads through SDL's game controller API, as keys: the d-pad and the left stick are the
// arrows, A is Space (pressed, held and let go: it presses in menus and fills the throw's power),
// B is the back key (taken when released, as Escape). Pads are opened when they arrive and
// closed when they go (SDL_CONTROLLERDEVICEADDED / REMOVED), whenever that is; what a pad that
// goes held is lost, not let go (a pad pulled out mid-throw throws nothing).
#pragma once

#include "platform/input/input.h"

#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace pv {

class GamepadMapper {
public:
    GamepadMapper() = default;
    ~GamepadMapper();
    GamepadMapper(const GamepadMapper&) = delete;
    GamepadMapper& operator=(const GamepadMapper&) = delete;

    // The input events an SDL event stands for (none for any other event); a pad's arrival
    // or removal opens or closes it.
    std::vector<InputEvent> translate(const SDL_Event& event);
    int padCount() const { return static_cast<int>(pads_.size()); }

    // The stick counts as pushed past this share of its travel, and as back once under the
    // second: a stick resting near a threshold does not flicker.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int id = -1;    // SDL's joystick instance id
        int stickX = 0; // -1, 0, +1: the arrow the stick holds down on each axis
        int stickY = 0;
        unsigned held = 0; // the keys its buttons hold, by bit
    };
    Pad* find(int id);
    static void stickAxis(int& state, float value, InputEvent::Key minus, InputEvent::Key plus,
                          std::vector<InputEvent>& out);
    std::vector<Pad> pads_;
};

} // namespace pv
