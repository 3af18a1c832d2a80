#include "platform/input/input.h"

namespace pv {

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
    for (const PointerEvent& e : queue_) {
        position_ = e.position;
        switch (e.kind) {
        case PointerEvent::Kind::Down:
            if (!held_) down_ = true;
            held_ = true;
            break;
        case PointerEvent::Kind::Up:
            if (held_) up_ = true;
            held_ = false;
            break;
        case PointerEvent::Kind::Move:
            break;
        }
    }
    queue_.clear();
    textThisFrame_.swap(textQueue_);
    textQueue_.clear();
}

} // namespace pv
