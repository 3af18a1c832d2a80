// InputField: one line of editable text. A press focuses it (and asks the platform for text
// input, with the IME placed at the field); typed text, IME composition, backspace and the
// arrow keys arrive as Input text events; Enter or a press elsewhere ends the edit. All edits
// work on whole UTF-8 characters, and the character limit cuts typed or pasted text at a
// character boundary.
#pragma once

#include "platform/core/event.h"
#include "platform/input/input.h"
#include "platform/ui/controls.h"

#include <string>
#include <vector>

namespace pv {

class Text;

class InputField : public Selectable {
public:
    std::string text;
    Handle<Text> textComponent;  // shows the text
    Handle<Graphic> placeholder; // shown while the text is empty
    int characterLimit = 0;      // 0: none
    Vec4 caretColor{0.196f, 0.196f, 0.196f, 1};
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    // Cut to the limit; listeners run when the text changes.
    void setText(std::string t);
    void setTextWithoutNotify(std::string t);
    bool isFocused() const { return focused_; }
    size_t caret() const { return caret_; }
    const std::string& composition() const { return composition_; }

    // Focus and its end; endEdit runs onEndEdit.
    void activate();
    void deactivate();
    void handleTextEvents(const std::vector<TextInputEvent>& events);

    void awake() override;
    void onDisable() override;
    void pointerDown(Vec2 screen) override;
    void refresh(bool pressed) override;
    static void bind(TypeBuilder<InputField>& t);

private:
    friend class UiSystem;
    void insert(std::string_view s);
    std::string limited(std::string_view s) const;
    bool focused_ = false;
    size_t caret_ = 0;
    std::string composition_;
    double blinkStart_ = 0;
};

} // namespace pv
