// Input: what game code reads each frame. The primary pointer (mouse or first finger) with its
// down / held / up edges and position in screen pixels, origin bottom-left, y up; the back key
// (Escape, Android's back, a game pad's B) released this frame; text typed this frame for input
// fields; the keys that move a menu's focus and throw (arrows, Tab, Enter, Space; a game pad's
// stick, d-pad and A arrive as the same keys) with their presses, releases and held state.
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
    // Key: a key went down (again, while held: a repeat); KeyUp: it was let go; KeyLost: it is no
    // longer held but was not let go (its pad went, the window lost the keyboard): what a
    // release would do is not done.
    enum class Kind { Down, Move, Up, Key, Text, Compose, KeyUp, KeyLost };
    // Escape and Back (Android, a game pad's B) are the back key, taken when released. Backspace,
    // Enter, Left and Right also edit a focused input field. BackTab is Shift+Tab.
    enum class Key { Escape, Back, Backspace, Enter, Left, Right, Up, Down, Tab, BackTab, Space };
    Kind kind = Kind::Move;
    Vec2 position{0};      // Down, Move, Up: pixels, origin bottom-left
    Key key = Key::Escape; // Key
    std::string text;      // Text (typed) and Compose (an IME composition under way): UTF-8
    bool operator==(const InputEvent&) const = default;
};

// "Escape", "Back", "Backspace", "Enter", "Left", "Right", "Up", "Down", "Tab", "BackTab", "Space".
const char* keyName(InputEvent::Key key);
// The key of a name above; false for any other text.
bool keyFromName(std::string_view name, InputEvent::Key& key);

// One pointer event of a frame, in the order it arrived.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    Vec2 position{0}; // pixels, origin bottom-left
};

// One key edge of a frame, in the order it arrived.
struct KeyEvent {
    InputEvent::Key key = InputEvent::Key::Escape;
    bool down = true;    // false: released
    bool repeat = false; // a press while the key was already held
    bool lost = false;   // up without a release (see InputEvent::Kind::KeyLost)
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
    void keyDown(InputEvent::Key key);
    void keyUp(InputEvent::Key key, bool lost = false);
    // Every held key lost (the window lost the keyboard: its releases will never come).
    void releaseKeys();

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
    // The key edges of this frame in order, and whether a key is down at the end of it.
    const std::vector<KeyEvent>& keyEvents() const { return keysThisFrame_; }
    bool keyHeld(InputEvent::Key key) const { return (keysHeld_ & bit(key)) != 0; }

private:
    static unsigned bit(InputEvent::Key key) { return 1u << static_cast<unsigned>(key); }
    std::vector<KeyEvent> keyQueue_;
    std::vector<KeyEvent> keysThisFrame_;
    unsigned keysHeld_ = 0;
    unsigned keysHeldQueued_ = 0;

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
