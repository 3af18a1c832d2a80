/*
 * Turns releases, drags, key steps and calls from code into control state, graphics and events. A
 * change made through a notifying setter is stored first, then shown by refresh, then announced,
 * so listeners see a control that is already up to date. Toggle and Slider extend Selectable's
 * refresh, which sets the tint, with their own graphics. Enabled controls are registered with the
 * scene's UiSystem.
 */
#include "platform/ui/controls.h"

#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace pv {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && groupStateOf(node()).interactable;
}

void Selectable::awake() {
    if (!targetGraphic.isSet()) targetGraphic = node().getComponent<Graphic>();
}

void Selectable::onEnable() {
    scene().system<UiSystem>().add(*this);
}

void Selectable::onDisable() {
    // A control disabled while held must not come back still marked as pressed.
    pressed_ = false;
    if (UiSystem* ui = scene().findSystem<UiSystem>()) ui->remove(*this);
}

void Selectable::refresh(bool pressed) {
    pressed_ = pressed;
    Graphic* target = targetGraphic.get();
    if (!target) return;
    // Disabled wins over pressed, so a control switched off under the pointer shows its disabled
    // colour.
    target->tint = !isInteractable() ? disabledColor : pressed ? pressedColor : normalColor;
}

void Button::pointerUp(Vec2, bool inside) {
    if (inside) click();
}

void Button::click() {
    // Checked here as well as by the event system, because code and bound methods can call click
    // directly.
    if (isInteractable()) onClick.invoke();
}

void Button::bind(TypeBuilder<Button>& t) {
    bindSelectable(t);
    t.field("onClick", &Button::onClick);
    t.method("click", &Button::click);
}

void Toggle::setIsOn(bool on) {
    // Also ends the recursion when a listener sets the same state again.
    if (on == isOn) return;
    isOn = on;
    refresh(isPressed());
    onValueChanged.invoke(on);
}

void Toggle::pointerUp(Vec2, bool inside) {
    if (inside && isInteractable()) setIsOn(!isOn);
}

void Toggle::refresh(bool pressed) {
    Selectable::refresh(pressed);
    // Uses controlAlpha, leaving tint to Selectable::refresh.
    if (Graphic* check = graphic.get()) check->controlAlpha = isOn ? 1.0f : 0.0f;
}

void Toggle::bind(TypeBuilder<Toggle>& t) {
    bindSelectable(t);
    t.field("isOn", &Toggle::isOn);
    t.field("graphic", &Toggle::graphic);
    t.field("onValueChanged", &Toggle::onValueChanged);
    t.method("setIsOn", &Toggle::setIsOn);
}

float Slider::clampValue(float v) const {
    // std::clamp needs its bounds in order, and a slider may run backwards, say from 10 to 0.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float v) {
    // Clamping before the comparison means that pushing past an end already reached raises no
    // event.
    v = clampValue(v);
    if (v == value) return;
    value = v;
    refresh(isPressed());
    onValueChanged.invoke(v);
}

void Slider::setValueWithoutNotify(float v) {
    value = clampValue(v);
    refresh(isPressed());
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Works for a reversed range too: 2.5 between 10 and 0 is -7.5 / -10 = 0.75.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::awake() {
    Selectable::awake();
    value = clampValue(value);
}

void Slider::setFromPointer(Vec2 screen) {
    // The track is the area the fill or the handle moves in.
    RectTransform* track = nullptr;
    // The first part whose parent has a RectTransform decides, the fill before the handle; the
    // slider's own rectangle is the last resort.
    for (RectTransform* part : {fillRect.get(), handleRect.get()})
        if (!track && part && part->node().parent())
            track = part->node().parent()->getComponent<RectTransform>();
    if (!track) track = node().getComponent<RectTransform>();
    if (!track) return;
    RectGeometry g = track->geometry();
    Vec2 local = g.inverseTransform(screen);
    float w = g.rect.width();
    if (w <= 0) return;
    // Measured from the rectangle's left edge, which need not be 0: from -100 to 100, a press at
    // -50 gives 0.25.
    setNormalizedValue(std::clamp((local.x - g.rect.min.x) / w, 0.0f, 1.0f));
}

void Slider::refresh(bool pressed) {
    Selectable::refresh(pressed);
    float t = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        fill->anchorMin.x = 0;
        fill->anchorMax.x = t;
    }
    if (RectTransform* handle = handleRect.get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

bool Slider::keyStep(int direction) {
    if (!isInteractable()) return false;
    const float step = (maxValue - minValue) / 10.0f;
    // Whole-number sliders move by at least 1: a range of 0 to 3 has a step of 0.3, which would
    // round to 0 and never move.
    setValue(value + float(direction) * (wholeNumbers ? std::max(1.0f, std::round(step)) : step));
    // True even at the end of the range, so the key is still taken by the slider and does not move
    // the focus.
    return true;
}

void Slider::bind(TypeBuilder<Slider>& t) {
    bindSelectable(t);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("value", &Slider::value);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.method("setValue", &Slider::setValue);
}

} // namespace pv
