// Controls: Selectable (the interactable flag, colour tints of its target graphic for normal,
// pressed and disabled) and the Button, Toggle and Slider built on it. The event system calls
// pointerDown / drag / pointerUp on the control under the pointer; a click is a release inside
// the control that was pressed. Disabled controls (own flag or a CanvasGroup) do nothing.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/handle.h"
#include "platform/core/reflection.h"
#include "platform/ui/graphic.h"

namespace pv {

class RectTransform;

class Selectable : public Component {
public:
    bool interactable = true;
    Handle<Graphic> targetGraphic; // unset: the graphic on the own node
    Vec4 normalColor{1};
    Vec4 pressedColor{0.784f, 0.784f, 0.784f, 1};
    Vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    // Own flag, every CanvasGroup above, and active in the scene.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    // From the event system; only called while interactable (pointerUp: inside tells whether
    // the release is over this control).
    virtual void pointerDown(Vec2 /*screen*/) {}
    virtual void drag(Vec2 /*screen*/) {}
    virtual void pointerUp(Vec2 /*screen*/, bool /*inside*/) {}
    // Brings the graphics in line with the state; pressed: held with the pointer over it.
    virtual void refresh(bool pressed);
    // Keys: whether Enter presses it as a click does, and a step left (-1) or right (+1) of a
    // control that has steps (false: none, the keys move the focus instead).
    virtual bool pressedByKeys() const { return true; }
    virtual bool keyStep(int /*direction*/) { return false; }

    template <class T>
    static void bindSelectable(TypeBuilder<T>& t) {
        t.template field<bool>("interactable", &T::interactable);
        t.template field<Handle<Graphic>>("targetGraphic", &T::targetGraphic);
        t.template field<Vec4>("normalColor", &T::normalColor);
        t.template field<Vec4>("pressedColor", &T::pressedColor);
        t.template field<Vec4>("disabledColor", &T::disabledColor);
    }

private:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    Event<> onClick;

    void pointerUp(Vec2 screen, bool inside) override;
    // A click from code, as if tapped.
    void click();
    static void bind(TypeBuilder<Button>& t);
};

class Toggle : public Selectable {
public:
    bool isOn = true;
    Handle<Graphic> graphic; // the check mark, shown while on
    Event<bool> onValueChanged;

    // Listeners run only when the state changes.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn = on; }

    void pointerUp(Vec2 screen, bool inside) override;
    void refresh(bool pressed) override;
    static void bind(TypeBuilder<Toggle>& t);
};

class Slider : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Handle<RectTransform> fillRect;   // stretched from the left to the value
    Handle<RectTransform> handleRect; // placed at the value
    Event<float> onValueChanged;

    // Clamped to the range (and rounded with wholeNumbers); listeners run when it changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    void awake() override;
    void pointerDown(Vec2 screen) override { setFromPointer(screen); }
    void drag(Vec2 screen) override { setFromPointer(screen); }
    void refresh(bool pressed) override;
    // A tenth of the range per step; a press at its centre would set it to the middle.
    bool pressedByKeys() const override { return false; }
    bool keyStep(int direction) override;
    static void bind(TypeBuilder<Slider>& t);

private:
    float clampValue(float v) const;
    void setFromPointer(Vec2 screen);
};

} // namespace pv
