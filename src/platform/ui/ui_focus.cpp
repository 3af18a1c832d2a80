// The keyboard and game-pad focus of the event system. Which controls can take it is decided by
// the same hit test as the pointer's: a control a press at its centre would not reach (a screen
// being left lets presses through, a box covers the screen under it, a control still outside the
// column) cannot take the focus, and a press of the focused control is the pointer's own press
// and release there.
#include "platform/ui/ui_system.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace pv {

namespace {

Vec2 centreOf(const Node& n) {
    const RectTransform* rect = n.getComponent<RectTransform>();
    return rect ? rect->geometry().screenBounds().center() : Vec2(-1);
}

Vec2 centreOf(const Selectable& s) {
    return centreOf(s.node());
}

// Where a finger would press it: the middle of the part that reacts (a toggle's box, not its
// label), else of the control.
Vec2 pressPoint(const Selectable& s) {
    const Graphic* look = s.targetGraphic.get();
    return centreOf(look ? look->node() : s.node());
}

// Rows this many pixels apart count as one line of the reading order.
constexpr float kRowPixels = 8.0f;

} // namespace

bool UiSystem::focusable(const Selectable& s) const {
    if (!s.isInteractable() || !s.node().getComponent<RectTransform>()) return false;
    // A control that draws nothing (a hidden hot spot) is not one a player can see to choose.
    if (const Graphic* look = s.targetGraphic.get(); look && (!look->enabled() || look->colour.a <= 0.0f))
        return false;
    const GroupState group = groupStateOf(s.node());
    if (group.alpha <= 0.0f || !group.blocksRaycasts) return false;
    const Vec2 c = pressPoint(s);
    const Engine& e = scene_.engine();
    if (c.x < 0 || c.y < 0 || c.x >= float(e.screenWidth()) || c.y >= float(e.screenHeight())) return false;
    return controlAt(c) == &s;
}

std::vector<Selectable*> UiSystem::focusableControls() const {
    std::vector<std::pair<Vec2, Selectable*>> found;
    for (Selectable* s : selectables_)
        if (focusable(*s)) found.emplace_back(centreOf(*s), s);
    // Top to bottom (y is up), then left to right; sign-in order breaks ties.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        const float rowA = std::round(a.first.y / kRowPixels), rowB = std::round(b.first.y / kRowPixels);
        if (rowA != rowB) return rowA > rowB;
        return a.first.x < b.first.x;
    });
    std::vector<Selectable*> out;
    for (auto& [at, s] : found)
        out.push_back(s);
    return out;
}

bool UiSystem::moveKeyFocus(Vec2 direction) {
    const std::vector<Selectable*> all = focusableControls();
    if (all.empty()) return false;
    if (!keyFocus_) {
        changeKeyFocus(all.front());
        return true;
    }
    const Vec2 from = centreOf(*keyFocus_);
    const Vec2 dir = glm::normalize(direction);
    Selectable* best = nullptr;
    float bestScore = 0;
    for (Selectable* s : all) {
        if (s == keyFocus_) continue;
        const Vec2 d = centreOf(*s) - from;
        const float along = glm::dot(d, dir);
        if (along < 1.0f) continue;
        // Straight ahead wins over nearer ones off to the side.
        const float aside = std::abs(d.x * dir.y - d.y * dir.x);
        const float score = along + 2.0f * aside;
        if (!best || score < bestScore) {
            best = s;
            bestScore = score;
        }
    }
    if (!best) return false;
    changeKeyFocus(best);
    return true;
}

bool UiSystem::stepKeyFocus(int step) {
    const std::vector<Selectable*> all = focusableControls();
    if (all.empty()) return false;
    const auto at = std::find(all.begin(), all.end(), keyFocus_);
    const int n = int(all.size());
    int next = 0;
    if (at == all.end())
        next = step > 0 ? 0 : n - 1;
    else
        next = ((int(at - all.begin()) + step) % n + n) % n;
    changeKeyFocus(all[size_t(next)]);
    return true;
}

void UiSystem::changeKeyFocus(Selectable* s) {
    keyFocus_ = s;
    // Leaving a field ends its edit; arriving on one starts it, so typing goes there at once.
    if (focused_ && focused_ != s) focused_->deactivate();
    if (auto* field = dynamic_cast<InputField*>(s); field && !field->isFocused()) {
        field->activate();
        keyPressFrame_ = scene_.engine().time().frameCount;
    }
}

bool UiSystem::pressKeyFocus() {
    if (!keyFocus_ || !keyFocus_->pressedByKeys() || !focusable(*keyFocus_)) return false;
    const Vec2 c = pressPoint(*keyFocus_);
    // The key's own editing event (Enter) is not the first keystroke of a field it opens.
    keyPressFrame_ = scene_.engine().time().frameCount;
    pointerPressAt(c);
    pointerReleaseAt(c);
    return true;
}

} // namespace pv
