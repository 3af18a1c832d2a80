// Input: what game code reads each frame. The primary pointer (mouse or first finger) with its
// down / held / up edges and position in screen pixels, origin bottom-left, y up; the back key
// (Escape, or Android's back) released this frame; text typed this frame for input fields.
//
// Events arrive at any time (from SDL or a test script) and are queued; beginFrame() turns the
// queue into this frame's state, so a press and a release in the same frame both show.
#pragma once

#include "platform/core/math.h"

#include <string>
#include <string_view>
#include <vector>

namespace pv {

struct TextInputEvent {
    enum class Kind { Text, Composition, Backspace, Enter, Left, Right };
    Kind kind = Kind::Text;
    std::string text; // UTF-8 for Text and Composition
};

// One event as the platform hands it to Input: what a session recording stores and a replay
// hands back through the same queue.
struct InputEvent {
    enum class Kind { Down, Move, Up, Key, Text, Compose };
    // Escape and Back (Android) are the back key; the others edit a focused input field.
    enum class Key { Escape, Back, Backspace, Enter, Left, Right };
    Kind kind = Kind::Move;
    Vec2 position{0};      // Down, Move, Up: pixels, origin bottom-left
    Key key = Key::Escape; // Key
    std::string text;      // Text (typed) and Compose (an IME composition under way): UTF-8
    bool operator==(const InputEvent&) const = default;
};

// "Escape", "Back", "Backspace", "Enter", "Left", "Right".
const char* keyName(InputEvent::Key key);
// The key of a name above; false for any other text.
bool keyFromName(std::string_view name, InputEvent::Key& key);

class Input {
public:
    // Queues an event, whatever its source (the window, a replay, a script).
    void queue(const InputEvent& event);

    // Queueing, from the platform or from a script. Positions in pixels, origin bottom-left.
    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);
    void backKey();
    void text(TextInputEvent event);

    // Called by the engine at the start of each frame.
    void beginFrame();

    bool pointerDownThisFrame() const { return down_; }
    bool pointerHeld() const { return held_; }
    bool pointerUpThisFrame() const { return up_; }
    Vec2 pointerPosition() const { return position_; }
    bool backKeyReleased() const { return back_; }
    const std::vector<TextInputEvent>& textEvents() const { return textThisFrame_; }

private:
    struct PointerEvent {
        enum class Kind { Down, Move, Up } kind;
        Vec2 position;
    };
    std::vector<PointerEvent> queue_;
    std::vector<TextInputEvent> textQueue_;
    std::vector<TextInputEvent> textThisFrame_;
    bool backQueued_ = false;

    bool down_ = false;
    bool held_ = false;
    bool up_ = false;
    bool back_ = false;
    Vec2 position_{0};
};

} // namespace pv
