/*
 * Edits a line of text from a stream of input events and mirrors it into a separate text
 * component. The stored text, the caret (a byte offset kept on a character boundary) and the
 * unfinished composition are the shared state; events change them, and refresh() joins them for
 * display. Events count only between activate() and deactivate(), which also start and stop the
 * host's text input. Value listeners run after a change to the stored text, never for a
 * composition.
 */
#include "platform/ui/input_field.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/text_input_host.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8.h"

#include <cmath>

namespace pv {

std::string InputField::limited(std::string_view s) const {
    // One line: control characters (new lines, tabs) are not kept.
    std::string clean;
    // The cast matters where char is signed: bytes of multi-byte characters would be negative and
    // fail the comparison with 0x20.
    for (char c : utf8::sanitize(s))
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) clean += c;
    if (characterLimit > 0) return std::string(utf8::truncate(clean, static_cast<size_t>(characterLimit)));
    return clean;
}

void InputField::setTextWithoutNotify(std::string t) {
    text = limited(t);
    caret_ = std::min(caret_, text.size());
    // The old offset may land inside a character of the new text. Replacing "ab" with the two-byte
    // "é" while the caret is at 1 leaves it on a continuation byte, so it steps back to 0.
    while (caret_ > 0 && caret_ < text.size() && (static_cast<unsigned char>(text[caret_]) & 0xC0) == 0x80)
        --caret_;
}

void InputField::setText(std::string t) {
    std::string before = text;
    setTextWithoutNotify(std::move(t));
    // Compared after cleaning and cutting, so a new value that reduces to the old text notifies
    // nobody.
    if (text != before) onValueChanged.invoke(text);
}

void InputField::awake() {
    Selectable::awake();
    // The text field can be filled without going through setText(), so the rules are applied here,
    // without notifying.
    text = limited(text);
    caret_ = text.size();
}

void InputField::activate() {
    if (focused_ || !isInteractable()) return;
    UiSystem& ui = scene().system<UiSystem>();
    ui.setFocus(this);
    focused_ = true;
    caret_ = text.size();
    composition_.clear();
    blinkStart_ = engine().time().realtimeSinceStartup;
    if (TextInputHost* host = engine().service<TextInputHost>()) {
        RectTransform* rt = node().getComponent<RectTransform>();
        host->startTextInput(rt ? rt->geometry().screenBounds() : UiRect{});
    }
}

// The flag is cleared first, so a call that comes back here while the edit is ending returns at
// once and onEndEdit runs once per edit.
void InputField::deactivate() {
    if (!focused_) return;
    focused_ = false;
    composition_.clear();
    // Focus is given up only if this field still holds it; another one may have taken it already.
    if (UiSystem* ui = scene().findSystem<UiSystem>(); ui && ui->focused() == this) ui->setFocus(nullptr);
    if (TextInputHost* host = engine().service<TextInputHost>()) host->stopTextInput();
    // Runs after the flag and composition are cleared, so the shown text loses its caret and any
    // half-typed characters.
    refresh(false);
    if (!scene().isTearingDown()) onEndEdit.invoke(text);
}

void InputField::onDisable() {
    deactivate();
    Selectable::onDisable();
}

void InputField::pointerDown(Vec2) {
    activate();
}

// The added text is first cut to the limit by itself, then to the room left: with a limit of 10
// and 8 characters present, "abcde" adds only "ab". If nothing remains, no listener runs.
void InputField::insert(std::string_view s) {
    std::string add = limited(s);
    if (characterLimit > 0) {
        size_t have = utf8::length(text);
        size_t room = have >= static_cast<size_t>(characterLimit) ? 0 : characterLimit - have;
        add = std::string(utf8::truncate(add, room));
    }
    if (add.empty()) return;
    text.insert(caret_, add);
    caret_ += add.size();
    onValueChanged.invoke(text);
}

void InputField::handleTextEvents(const std::vector<TextInputEvent>& events) {
    if (!focused_) return;
    for (const TextInputEvent& e : events) {
        // Enter, or a listener called during an edit, can end the focus mid-batch; the remaining
        // events are then dropped.
        if (!focused_) break;
        switch (e.kind) {
        case TextInputEvent::Kind::Text:
            // Committed text replaces the composition it came from; keeping both would show the
            // characters twice.
            composition_.clear();
            insert(e.text);
            break;
        case TextInputEvent::Kind::Composition:
            composition_ = utf8::sanitize(e.text);
            break;
        case TextInputEvent::Kind::Backspace:
            if (caret_ > 0) {
                // Erases back to the previous character boundary: after a three-byte Chinese
                // character the caret goes from 6 to 3.
                size_t from = utf8::previousBoundary(text, caret_);
                text.erase(from, caret_ - from);
                caret_ = from;
                onValueChanged.invoke(text);
            }
            break;
        case TextInputEvent::Kind::Left:
            caret_ = utf8::previousBoundary(text, caret_);
            break;
        case TextInputEvent::Kind::Right:
            caret_ = utf8::nextBoundary(text, caret_);
            break;
        case TextInputEvent::Kind::Enter:
            deactivate();
            break;
        }
        blinkStart_ = engine().time().realtimeSinceStartup;
    }
}

void InputField::refresh(bool pressed) {
    Selectable::refresh(pressed);
    // An unfinished composition also hides the placeholder, though the stored text is still empty.
    bool empty = text.empty() && composition_.empty();
    if (Graphic* hint = placeholder.get()) hint->controlAlpha = empty ? 1.0f : 0.0f;
    Text* shown = textComponent.get();
    if (!shown) return;
    size_t at = std::min(caret_, text.size());
    // The composition is spliced in at the caret for display only.
    shown->text = text.substr(0, at) + composition_ + text.substr(at);
    // The caret blinks, half a second on and half off, restarting at each edit.
    double t = engine().time().realtimeSinceStartup - blinkStart_;
    bool on = focused_ && std::fmod(t, 1.0) < 0.5;
    // The caret sits after the composition: at byte 3 with a three-byte composition it is shown at
    // 6. A value of -1 hides it.
    shown->setCaret(on ? static_cast<int>(at + composition_.size()) : -1, caretColor);
}

void InputField::bind(TypeBuilder<InputField>& t) {
    bindSelectable(t);
    t.field("text", &InputField::text);
    t.field("textComponent", &InputField::textComponent);
    t.field("placeholder", &InputField::placeholder);
    t.field("characterLimit", &InputField::characterLimit);
    t.field("caretColor", &InputField::caretColor);
    t.field("onValueChanged", &InputField::onValueChanged);
    t.field("onEndEdit", &InputField::onEndEdit);
    t.method("setText", &InputField::setText);
    t.method("activate", &InputField::activate);
    t.method("deactivate", &InputField::deactivate);
}

} // namespace pv
