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

// Child indices from the root down to n: sorting by them puts nodes in hierarchy order.
std::vector<size_t> treePath(const Node& n) {
    // The second child of the root's first child gives {0, 1}. Its parent gives {0}, a prefix,
    // which compares as smaller, so a sort by path puts parents before their children.
    std::vector<size_t> path;
    for (const Node* at = &n; at->parent(); at = at->parent()) {
        const Node& p = *at->parent();
        size_t i = 0;
        while (i < p.childCount() && &p.child(i) != at)
            ++i;
        path.push_back(i);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

// The signed-in canvas on n, if any.
Canvas* canvasOn(const Node& n, const std::vector<Canvas*>& among) {
    // The callback cannot stop the iteration, so the test on found is what keeps the first match.
    Canvas* found = nullptr;
    n.forEachComponent<Canvas>([&](Canvas& c) {
        if (!found && std::find(among.begin(), among.end(), &c) != among.end()) found = &c;
    });
    return found;
}

// Passed by value down the recursion, so a group's changes reach its own subtree but not its
// siblings.
struct WalkState {
    float alpha;
    bool blocks;
};

void walkNode(Node& n, const RectGeometry& parent, WalkState state, int w, int h,
              const std::function<void(const UiVisit&)>& visit) {
    // Returning here leaves out the whole subtree, not just this node.
    if (!n.activeInHierarchy()) return;
    n.forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
        if (!g.enabled()) return;
        // The reset comes before the group's own values are applied. Under a parent alpha of 0.5,
        // a group alpha of 0.8 gives 0.4, or 0.8 when parent groups are ignored.
        if (g.ignoreParentGroups) state = {1, true};
        state.alpha *= g.alpha;
        state.blocks = state.blocks && g.blocksRaycasts;
    });
    RectGeometry geometry = parent;
    // A canvas starts again from the screen size, even when nested. A node with neither component
    // hands its parent's geometry on unchanged.
    if (const Canvas* c = n.getComponent<Canvas>())
        geometry = c->rootGeometry(w, h);
    else if (const RectTransform* rt = n.getComponent<RectTransform>())
        geometry = rt->geometryIn(parent);
    // The visit refers to this call's local geometry, so a callback must copy what it wants to
    // keep.
    visit({n, geometry, state.alpha, state.blocks});
    for (size_t i = 0; i < n.childCount(); ++i)
        walkNode(n.child(i), geometry, state, w, h, visit);
}

} // namespace

std::vector<Canvas*> UiSystem::canvases() const {
    // Top-level ones only: a canvas inside a canvas is part of it.
    std::vector<std::pair<std::vector<size_t>, Canvas*>> top;
    // The search upwards goes by signed-in canvases only, so a canvas below one that is not signed
    // in counts as top-level.
    for (Canvas* c : canvases_) {
        bool nested = false;
        for (const Node* p = c->node().parent(); p && !nested; p = p->parent())
            nested = canvasOn(*p, canvases_) != nullptr;
        // Of two canvases on one node, the first added counts (as a node's first component).
        if (!nested && canvasOn(c->node(), canvases_) == c) top.emplace_back(treePath(c->node()), c);
    }
    std::sort(top.begin(), top.end());
    std::vector<Canvas*> out;
    for (auto& [path, c] : top)
        out.push_back(c);
    // The sort must be stable to keep hierarchy order among equals: A, B, C with sorting orders 1,
    // 0, 1 come out as B, A, C.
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
    for (Canvas* c : canvases()) {
        // Beside a column nothing of this canvas is shown, so nothing of it is hit.
        const glm::ivec4 clip = c->clipRect(e.screenWidth(), e.screenHeight());
        if (clip.z >= 0 && (screen.x < float(clip.x) || screen.x > float(clip.x + clip.z))) continue;
        walk(*c, e.screenWidth(), e.screenHeight(), [&](const UiVisit& v) {
            if (!v.blocksRaycasts) return;
            v.node.forEachComponent<Graphic>([&](Graphic& g) {
                if (!g.enabled() || !g.raycastTarget) return;
                // Later elements draw over earlier ones, so the last hit is the top-most.
                if (v.geometry.rect.contains(v.geometry.inverseTransform(screen))) hit = &g;
            });
        });
    }
    return hit;
}

// Climbs from the top-most graphic alone: a label inside a button finds the button, but a graphic
// with no control above it hides the controls it covers.
Selectable* UiSystem::controlAt(Vec2 screen) const {
    Graphic* hit = raycast(screen);
    if (!hit) return nullptr;
    for (Node* n = &hit->node(); n; n = n->parent())
        for (Selectable* s : n->getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

// focused_ changes before the old field is told, so whatever deactivate() sets off already sees
// the new focus.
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
    if (keyFocus_ == &s) keyFocus_ = nullptr;
}

void UiSystem::add(Canvas& c) {
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void UiSystem::remove(Canvas& c) {
    std::erase(canvases_, &c);
}

// One node may sign in two components, such as a group and a fitter; layout() merges them by node.
void UiSystem::addLayout(Component& c) {
    if (std::find(layouts_.begin(), layouts_.end(), &c) == layouts_.end()) layouts_.push_back(&c);
}

void UiSystem::removeLayout(Component& c) {
    std::erase(layouts_, &c);
}

void UiSystem::layout() {
    if (layouts_.empty()) return;
    const std::vector<Canvas*> roots = canvases();
    std::vector<std::pair<std::vector<size_t>, Node*>> order;
    for (Component* c : layouts_) {
        Node& n = c->node();
        bool drawn = false;
        // The search starts at the node itself, since the canvas may sit on the same node as the
        // layout element.
        for (const Node* p = &n; p && !drawn; p = p->parent())
            drawn = canvasOn(*p, roots) != nullptr;
        if (drawn) order.emplace_back(treePath(n), &n);
    }
    std::sort(order.begin(), order.end());
    // A node with both a group and a fitter is laid out once.
    order.erase(std::unique(order.begin(), order.end()), order.end());
    for (auto& [path, n] : order)
        layoutNode(*n);
}

// Leaves lastFrame_ alone, so it can run any number of times in a frame without using up
// processFrame().
void UiSystem::refresh() {
    layout();
    refreshControls();
}

void UiSystem::refreshControls() {
    Input& in = scene_.engine().input();
    // Sliding off a held control makes it look released while pressed_ stays set, so sliding back
    // shows it pressed again.
    Selectable* over = pressed_ && in.pointerHeld() ? controlAt(in.pointerPosition()) : nullptr;
    // Copies: a refresh may not change the list, but stay safe against it.
    auto list = selectables_;
    for (Selectable* s : list)
        s->refresh(s == pressed_ && over == s);
}

bool UiSystem::pointerPressAt(Vec2 p) {
    bool acted = false;
    Selectable* target = controlAt(p);
    // A press anywhere but on the focused field ends its edit.
    if (focused_ && target != focused_) {
        focused_->deactivate();
        acted = true;
    }
    pressed_ = target && target->isInteractable() ? target : nullptr;
    if (pressed_) {
        // Keys go on from the control last pressed.
        keyFocus_ = pressed_;
        pressed_->pointerDown(p);
        acted = true;
    }
    return acted;
}

bool UiSystem::pointerReleaseAt(Vec2 p) {
    if (!pressed_) return false;
    Selectable* target = pressed_;
    pressed_ = nullptr;
    if (!target->isInteractable()) return false;
    target->pointerUp(p, controlAt(p) == target);
    return true;
}

void UiSystem::processFrame() {
    Engine& e = scene_.engine();
    if (lastFrame_ == e.time().frameCount) return;
    lastFrame_ = e.time().frameCount;
    layout();

    Input& in = e.input();
    // Whether a control or field was told anything: only then may the layout have changed.
    bool acted = false;
    // Each event where it happened, in order: a click inside one frame still lands on its control.
    for (const PointerEvent& ev : in.pointerEvents()) {
        if (acted) layout();
        const Vec2 p = ev.position;
        switch (ev.kind) {
        case PointerEvent::Kind::Down:
            // The pointer in use: the focus ring goes until keys are used again.
            ringShown_ = false;
            acted = pointerPressAt(p) || acted;
            break;
        case PointerEvent::Kind::Move:
            if (pressed_ && pressed_->isInteractable()) {
                pressed_->drag(p);
                acted = true;
            }
            break;
        case PointerEvent::Kind::Up:
            acted = pointerReleaseAt(p) || acted;
            break;
        }
    }
    // The focus never stays on a control that has gone or been switched off.
    if (keyFocus_ && !keyFocus_->isInteractable()) keyFocus_ = nullptr;
    if (focused_ && !in.textEvents().empty() && keyPressFrame_ != e.time().frameCount) {
        focused_->handleTextEvents(in.textEvents());
        acted = true;
    }
    if (acted) layout();
    refreshControls();
}

} // namespace pv
