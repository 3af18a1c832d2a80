/*
 * Sorts incoming input events into separate queues for the pointer, keys, text and the back key,
 * then turns what has gathered into one frame's state. The queueing methods change no per-frame
 * value, so game code sees a stable picture until beginFrame() swaps the queues in and replays the
 * pointer events over the held state left by the last frame. Key presses and releases update a
 * queued bit mask straight away, and beginFrame() copies it for keyHeld().
 */
#include "platform/input/input.h"

#include <iterator>

namespace pv {

namespace {
// Indexed by the value of InputEvent::Key, so the order must match the enum; a key added there
// needs its name at the same place here.
constexpr const char* kKeyNames[] = {"Escape", "Back", "Backspace", "Enter",   "Left", "Right",
                                     "Up",     "Down", "Tab",       "BackTab", "Space"};
} // namespace

const char* keyName(InputEvent::Key key) {
    return kKeyNames[static_cast<int>(key)];
}

// Leaves key untouched when no name matches; the comparison is exact, so "escape" is not found.
bool keyFromName(std::string_view name, InputEvent::Key& key) {
    for (int i = 0; i < static_cast<int>(std::size(kKeyNames)); ++i)
        if (name == kKeyNames[i]) {
            key = static_cast<InputEvent::Key>(i);
            return true;
        }
    return false;
}

void Input::queue(const InputEvent& e) {
    using Kind = InputEvent::Kind;
    using Key = InputEvent::Key;
    switch (e.kind) {
    case Kind::Down:
        return pointerDown(e.position);
    case Kind::Move:
        return pointerMove(e.position);
    case Kind::Up:
        return pointerUp(e.position);
    case Kind::Text:
        return text({TextInputEvent::Kind::Text, e.text});
    case Kind::Compose:
        return text({TextInputEvent::Kind::Composition, e.text});
    case Kind::KeyUp:
        return keyUp(e.key);
    case Kind::KeyLost:
        return keyUp(e.key, true);
    case Kind::Key:
        break;
    }
    // Only presses get here. The back keys return early and leave no key edge or held bit, while
    // the editing keys make a text event and then a key edge as well.
    switch (e.key) {
    case Key::Escape:
    case Key::Back:
        return backKey();
    case Key::Backspace:
        text({TextInputEvent::Kind::Backspace, {}});
        break;
    case Key::Enter:
        text({TextInputEvent::Kind::Enter, {}});
        break;
    case Key::Left:
        text({TextInputEvent::Kind::Left, {}});
        break;
    case Key::Right:
        text({TextInputEvent::Kind::Right, {}});
        break;
    default:
        break;
    }
    keyDown(e.key);
}

void Input::keyDown(InputEvent::Key key) {
    // The repeat flag reads the mask before the next line sets the bit, otherwise a first press
    // would count as a repeat.
    keyQueue_.push_back({key, true, (keysHeldQueued_ & bit(key)) != 0});
    keysHeldQueued_ |= bit(key);
}

void Input::keyUp(InputEvent::Key key, bool lost) {
    // A release of a key that is not down (its press came before the window had the keyboard).
    if (!(keysHeldQueued_ & bit(key))) return;
    keyQueue_.push_back({key, false, false, lost});
    keysHeldQueued_ &= ~bit(key);
}

void Input::releaseKeys() {
    // Each held bit is turned back into its key; keyUp() clears the bit and marks the edge as
    // lost.
    for (unsigned k = 0; k < 32; ++k)
        if (keysHeldQueued_ & (1u << k)) keyUp(static_cast<InputEvent::Key>(k), true);
}

void Input::pointerDown(Vec2 p) {
    queue_.push_back({PointerEvent::Kind::Down, p});
}
void Input::pointerMove(Vec2 p) {
    queue_.push_back({PointerEvent::Kind::Move, p});
}
void Input::pointerUp(Vec2 p) {
    queue_.push_back({PointerEvent::Kind::Up, p});
}
void Input::backKey() {
    backQueued_ = true;
}
void Input::text(TextInputEvent e) {
    textQueue_.push_back(std::move(e));
}

void Input::beginFrame() {
    down_ = false;
    up_ = false;
    back_ = backQueued_;
    backQueued_ = false;
    frameEvents_.clear();
    // Taken before the replay below changes held_, which carries over from frame to frame.
    heldAtStart_ = held_;
    for (const PointerEvent& e : queue_) {
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            // A second press without a release between is the same touch going on.
            if (held_) {
                position_ = e.position;
                frameEvents_.push_back({PointerEvent::Kind::Move, e.position});
                continue;
            }
            // Down, Up, Down within one frame keeps the first press position and ends with down_,
            // up_ and held_ all true.
            if (!down_) pressPosition_ = e.position;
            down_ = true;
            held_ = true;
            break;
        case PointerEvent::Kind::Up:
            if (!held_) continue;
            up_ = true;
            held_ = false;
            releasePosition_ = e.position;
            break;
        case PointerEvent::Kind::Move:
            break;
        }
        position_ = e.position;
        frameEvents_.push_back(e);
    }
    queue_.clear();
    // Swapping and then clearing drops last frame's events and keeps both buffers' memory for
    // reuse.
    textThisFrame_.swap(textQueue_);
    textQueue_.clear();
    keysThisFrame_.swap(keyQueue_);
    keyQueue_.clear();
    keysHeld_ = keysHeldQueued_;
}

} // namespace pv
