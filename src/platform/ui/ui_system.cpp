#include "platform/ui/ui_system.h"

#include "platform/core/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>

namespace pv {

namespace {

void findCanvases(Node& n, std::vector<Canvas*>& out) {
    if (!n.activeInHierarchy() && n.parent()) return;
    if (Canvas* c = n.getComponent<Canvas>(); c && c->enabled()) {
        out.push_back(c);
        return; // a canvas inside a canvas is part of it
    }
    for (size_t i = 0; i < n.childCount(); ++i)
        findCanvases(n.child(i), out);
}

struct WalkState {
    float alpha;
    bool blocks;
};

void walkNode(Node& n, const RectGeometry& parent, WalkState state, int w, int h,
              const std::function<void(const UiVisit&)>& visit) {
    if (!n.activeInHierarchy()) return;
    for (const CanvasGroup* g : n.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) state = {1, true};
        state.alpha *= g->alpha;
        state.blocks = state.blocks && g->blocksRaycasts;
    }
    RectGeometry geometry = parent;
    if (const Canvas* c = n.getComponent<Canvas>())
        geometry = c->rootGeometry(w, h);
    else if (const RectTransform* rt = n.getComponent<RectTransform>())
        geometry = rt->geometryIn(parent);
    visit({n, geometry, state.alpha, state.blocks});
    for (size_t i = 0; i < n.childCount(); ++i)
        walkNode(n.child(i), geometry, state, w, h, visit);
}

} // namespace

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    findCanvases(scene_.root(), out);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UiSystem::walk(Canvas& canvas, int w, int h, const std::function<void(const UiVisit&)>& visit) const {
    walkNode(canvas.node(), canvas.rootGeometry(w, h), {1, true}, w, h, visit);
}

Graphic* UiSystem::raycast(Vec2 screen) const {
    Engine& e = scene_.engine();
    Graphic* hit = nullptr;
    for (Canvas* c : canvases())
        walk(*c, e.screenWidth(), e.screenHeight(), [&](const UiVisit& v) {
            if (!v.blocksRaycasts) return;
            for (Graphic* g : v.node.getComponents<Graphic>()) {
                if (!g->enabled() || !g->raycastTarget) continue;
                // Later elements draw over earlier ones, so the last hit is the top-most.
                if (v.geometry.rect.contains(v.geometry.inverseTransform(screen))) hit = g;
            }
        });
    return hit;
}

Selectable* UiSystem::controlAt(Vec2 screen) const {
    Graphic* hit = raycast(screen);
    if (!hit) return nullptr;
    for (Node* n = &hit->node(); n; n = n->parent())
        for (Selectable* s : n->getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

void UiSystem::setFocus(InputField* field) {
    if (focused_ == field) return;
    InputField* old = focused_;
    focused_ = field;
    if (old) old->deactivate();
}

void UiSystem::add(Selectable& s) {
    if (std::find(selectables_.begin(), selectables_.end(), &s) == selectables_.end())
        selectables_.push_back(&s);
}

void UiSystem::remove(Selectable& s) {
    std::erase(selectables_, &s);
    if (pressed_ == &s) pressed_ = nullptr;
    if (focused_ == &s) focused_ = nullptr;
}

void UiSystem::refresh() {
    for (Canvas* c : canvases())
        applyLayout(c->node());
    Input& in = scene_.engine().input();
    Selectable* over = pressed_ && in.pointerHeld() ? controlAt(in.pointerPosition()) : nullptr;
    // Copies: a refresh may not change the list, but stay safe against it.
    auto list = selectables_;
    for (Selectable* s : list)
        s->refresh(s == pressed_ && over == s);
}

void UiSystem::processFrame() {
    Engine& e = scene_.engine();
    if (lastFrame_ == e.time().frameCount) return;
    lastFrame_ = e.time().frameCount;
    for (Canvas* c : canvases())
        applyLayout(c->node());

    Input& in = e.input();
    Vec2 p = in.pointerPosition();
    if (in.pointerDownThisFrame()) {
        Selectable* target = controlAt(p);
        // A press anywhere but on the focused field ends its edit.
        if (focused_ && target != focused_) focused_->deactivate();
        pressed_ = target && target->isInteractable() ? target : nullptr;
        if (pressed_) pressed_->pointerDown(p);
    }
    if (pressed_ && in.pointerHeld() && !in.pointerDownThisFrame()) {
        if (pressed_->isInteractable()) pressed_->drag(p);
    }
    if (pressed_ && in.pointerUpThisFrame()) {
        Selectable* target = pressed_;
        pressed_ = nullptr;
        if (target->isInteractable()) target->pointerUp(p, controlAt(p) == target);
    }
    if (focused_) focused_->handleTextEvents(in.textEvents());
    refresh();
}

} // namespace pv
