// Input: what game code reads each frame. The primary pointer (mouse or first finger) with its
// down / held / up edges and position in screen pixels, origin bottom-left, y up; the back key
// (Escape, or Android's back) released this frame; text typed this frame for input fields.
//
// Events arrive at any time (from SDL or a test script) and are queued; beginFrame() hands the
// frame the pointer's events in order (pointerEvents) and sums them up (down / held / up, the
// press where it happened, the last position), so nothing that arrives within one frame is lost.
#pragma once

#include "platform/base/math.h"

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

// One pointer event of a frame, in the order it arrived.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 position{0}; // pixels, origin bottom-left
};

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
    // Whether the pointer was held before this frame's events.
    bool pointerHeldAtFrameStart() const { return heldAtStart_; }
    bool pointerUpThisFrame() const { return up_; }
    // Where the pointer is at the end of the frame's events.
    Vec2 pointerPosition() const { return position_; }
    // Where this frame's press happened (its first press when there are several).
    Vec2 pressPosition() const { return pressPosition_; }
    // Where this frame's release happened (its last release).
    Vec2 releasePosition() const { return releasePosition_; }
    // Every pointer event of this frame, in order; a Down while held or an Up while not held
    // never appears.
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
    bool backKeyReleased() const { return back_; }
    const std::vector<TextInputEvent>& textEvents() const { return textThisFrame_; }

private:
    std::vector<PointerEvent> queue_;
    std::vector<PointerEvent> frameEvents_;
    std::vector<TextInputEvent> textQueue_;
    std::vector<TextInputEvent> textThisFrame_;
    bool backQueued_ = false;

    bool down_ = false;
    bool held_ = false;
    bool heldAtStart_ = false;
    bool up_ = false;
    bool back_ = false;
    Vec2 position_{0};
    Vec2 pressPosition_{0};
    Vec2 releasePosition_{0};
};

} // namespace pv
