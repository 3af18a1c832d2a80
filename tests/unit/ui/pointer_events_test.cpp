// Scripted pointer input through the event system: which control a press reaches, clicks,
// disabled controls, blocking groups, toggles, slider drags and input-field editing.
#include "ui_fixture.h"

#include "platform/core/engine.h"
#include "platform/ui/controls.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

#include <string>
#include <vector>

using namespace pv;

namespace {

// Drives controls with presses, drags and text at screen positions, then reads back click
// counters, tints, values and field text. Input is queued and takes effect when a frame runs, so
// the helpers and the checks go in step with frames. Creation order matters: among siblings, the
// one made later lies on top and is hit first. InputFieldTest adds a ready-made text field and
// records of its change and end-of-edit events.
class PointerTest : public pvtest::UiTest {
protected:
    // The listener keeps a reference to clicks, so the counter must live as long as the button can
    // fire. A button at {100, 100} with size {200, 200} covers 100 to 300 on both axes.
    Button& button(const std::string& name, Vec2 min, Vec2 size, int& clicks, Node* parent = nullptr) {
        Node& n = box(name, min, size, parent);
        Button& b = n.addComponent<Button>();
        b.onClick.addListener([&clicks] { ++clicks; });
        return b;
    }
};

// Under covers 100 to 300 and Over 150 to 350 on both axes, so (200, 200) lies in both and (110,
// 110) in Under alone.
TEST_F(PointerTest, ClickReachesOnlyTheTopMostButton) {
    int under = 0, over = 0;
    button("Under", {100, 100}, {200, 200}, under);
    Button& top = button("Over", {150, 150}, {200, 200}, over);

    click({200, 200}); // both overlap here; the later sibling draws on top
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    click({110, 110}); // only the lower one
    EXPECT_EQ(under, 1);

    top.node().setActive(false); // an inactive node is not hit
    click({200, 200});
    EXPECT_EQ(under, 2);
    EXPECT_EQ(over, 1);
}

// The label is 100 by 40 around the button's centre, (200, 150), so the click lands on the Text
// first. The Text handles no clicks, so the press has to travel up to the Button on its parent.
TEST_F(PointerTest, AGraphicChildPassesThePressToItsButton) {
    int clicks = 0;
    Button& b = button("Btn", {100, 100}, {200, 100}, clicks);
    RectTransform& label = element("Text", &b.node(), {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40});
    label.node().addComponent<Text>().text = "OK";
    click({200, 150});
    EXPECT_EQ(clicks, 1);
}

// The panel is created after Under, so everything in it lies above, and Inside covers exactly the
// same square as Under. Whichever counter moves therefore tells whether the group took the press
// or let it through.
TEST_F(PointerTest, GroupsThatDoNotBlockLetPressesThrough) {
    int under = 0, inGroup = 0;
    button("Under", {100, 100}, {200, 200}, under);
    Node& panel = element("Panel", nullptr, {0, 0}, {0, 0}, {0, 0}, {640, 1136}).node();
    auto& group = panel.addComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    button("Inside", {100, 100}, {200, 200}, inGroup, &panel);

    click({150, 150});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(inGroup, 0);

    // Blocking again but not interactable: the group's button takes the press and does nothing.
    group.blocksRaycasts = true;
    // The two flags are independent: this one only stops the group's controls from reacting.
    // Under's count staying at 1 shows that the press is still swallowed.
    group.interactable = false;
    click({150, 150});
    EXPECT_EQ(under, 1);
    EXPECT_EQ(inGroup, 0);

    group.interactable = true;
    click({150, 150});
    EXPECT_EQ(inGroup, 1);
}

TEST_F(PointerTest, DisabledButtonDoesNothingAndShowsItsTint) {
    int under = 0, clicks = 0;
    button("Under", {100, 100}, {200, 200}, under);
    Button& b = button("Btn", {100, 100}, {200, 200}, clicks);
    b.interactable = false;
    click({150, 150});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(under, 0); // it still covers what lies under it
    EXPECT_EQ(b.targetGraphic.get()->tint, b.disabledColor);
    b.interactable = true;
    // Pressing and releasing separately leaves a moment with the button held down, the only time
    // the pressed tint can be seen.
    press({150, 150});
    EXPECT_EQ(b.targetGraphic.get()->tint, b.pressedColor);
    release({150, 150});
    EXPECT_EQ(b.targetGraphic.get()->tint, b.normalColor);
    EXPECT_EQ(clicks, 1);
}

// A spans x 100 to 200 and B 300 to 400. Only a press and a release on the same button make a
// click, so neither sliding from A to B nor arriving on A from empty space counts.
TEST_F(PointerTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    int a = 0, b = 0;
    button("A", {100, 100}, {100, 100}, a);
    button("B", {300, 100}, {100, 100}, b);
    press({150, 150});
    dragTo({350, 150});
    release({350, 150}); // pressed on A, released on B
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    press({20, 20});
    release({150, 150}); // pressed on nothing
    EXPECT_EQ(a, 0);
    // Press and release within one frame still clicks.
    input().pointerDown({150, 150});
    input().pointerUp({150, 150});
    // Both events wait in the input until this single frame, so the press must not be lost when
    // the release is already there.
    env.frames(1);
    EXPECT_EQ(a, 1);
}

TEST_F(PointerTest, ToggleListenersRunOncePerRealChange) {
    Node& n = box("Toggle", {100, 100}, {60, 60});
    // The check mark covers the whole toggle, so the clicks at (130, 130) hit this child and have
    // to reach the Toggle on its parent.
    Image& check = *box("Check", {0, 0}, {60, 60}, &n).getComponent<Image>();
    Toggle& t = n.addComponent<Toggle>();
    t.graphic = &check;
    std::vector<bool> seen;
    t.onValueChanged.addListener([&](bool v) { seen.push_back(v); });

    // The toggle starts switched on, so the first click reports false.
    click({130, 130});
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(check.controlAlpha, 0); // the check mark hides
    t.setIsOn(false);                       // no change, no call
    EXPECT_EQ(seen.size(), 1u);
    t.setIsOn(true);
    click({130, 130});
    click({130, 130});
    // One entry per real change: click off, setIsOn(true), click off, click on. The repeated
    // setIsOn(false) left no entry.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    EXPECT_FLOAT_EQ(check.controlAlpha, 1);
    // Changes the state silently, so the count stays at four.
    t.setIsOnWithoutNotify(false);
    EXPECT_EQ(seen.size(), 4u);
}

// The slider spans x 100 to 500 and the range is 0 to 10, so value = (x - 100) / 400 * 10: x 300
// gives 5, x 400 gives 7.5, and x 900 would give 20 and is clamped to 10.
TEST_F(PointerTest, SliderDragMapsThePointerToValues) {
    Node& n = box("Slider", {100, 500}, {400, 40});
    RectTransform& area = element("Fill Area", &n, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    // Anchors from 0 to 1 with a zero size delta make the area exactly as large as the slider, so
    // the fill's edge can be worked out from the slider's own rectangle.
    area.anchorMax = {1, 1};
    RectTransform& fill = element("Fill", &area.node(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
    Slider& s = n.addComponent<Slider>();
    s.minValue = 0;
    s.maxValue = 10;
    s.fillRect = &fill;
    std::vector<float> seen;
    s.onValueChanged.addListener([&](float v) { seen.push_back(v); });

    press({100, 520});
    EXPECT_TRUE(seen.empty()); // already 0
    dragTo({300, 520});
    EXPECT_NEAR(s.value, 5, 1e-4);
    dragTo({400, 900}); // height does not matter while dragging
    EXPECT_NEAR(s.value, 7.5f, 1e-4);
    dragTo({900, 520}); // past the end: clamped
    EXPECT_FLOAT_EQ(s.value, 10);
    release({900, 520});
    dragTo({200, 520}); // no longer held
    EXPECT_FLOAT_EQ(s.value, 10);
    // The three entries are 5, 7.5 and 10. The press at the left edge and the drag after release
    // changed nothing and so reported nothing.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NEAR(fill.geometry().screenBounds().max.x, 500, 1e-3);

    s.wholeNumbers = true;
    // 3.4 is rounded to 3, and the fill then ends at 100 + 0.3 * 400 = 220.
    s.setValue(3.4f);
    EXPECT_FLOAT_EQ(s.value, 3);
    EXPECT_NEAR(fill.geometry().screenBounds().max.x, 220, 1e-3);
}

// The field covers x 100 to 500 and y 600 to 660, so the clicks at (300, 630) in the tests focus
// it at its centre. Its listeners append to changes and ends, which lets a test check how often
// and in what order they fired, not just the final text.
class InputFieldTest : public PointerTest {
protected:
    InputFieldTest() {
        Node& n = box("Name", {100, 600}, {400, 60});
        Node& label = element("Text", &n, {0, 0}, {.5f, .5f}, {0, 0}, {0, 0}).node();
        label.getComponent<RectTransform>()->anchorMax = {1, 1};
        shown = &label.addComponent<Text>();
        Node& hint = element("Placeholder", &n, {0, 0}, {.5f, .5f}, {0, 0}, {0, 0}).node();
        placeholder = &hint.addComponent<Text>();
        placeholder->text = "请输入玩家姓名。";
        field = &n.addComponent<InputField>();
        field->textComponent = shown;
        field->placeholder = placeholder;
        field->onValueChanged.addListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.addListener([this](std::string s) { ends.push_back(s); });
    }
    // Runs a frame for each event, so one keystroke is fully handled before the next one or a
    // check. Keys such as Backspace and Enter carry no text.
    void type(TextInputEvent::Kind kind, std::string text = {}) {
        input().text({kind, std::move(text)});
        env.frames(1);
    }
    // Borrowed pointers: the components belong to their nodes in the scene.
    InputField* field;
    Text* shown;
    Text* placeholder;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingMultiByteTextAndBackspacingWholeCharacters) {
    type(TextInputEvent::Kind::Text, "x"); // not focused yet: ignored
    EXPECT_EQ(field->text, "");
    click({300, 630});
    ASSERT_TRUE(field->isFocused());
    type(TextInputEvent::Kind::Text, "玩家");
    type(TextInputEvent::Kind::Text, "1");
    EXPECT_EQ(field->text, "玩家1");
    EXPECT_EQ(shown->text, "玩家1");
    EXPECT_FLOAT_EQ(placeholder->controlAlpha, 0);
    type(TextInputEvent::Kind::Backspace);
    EXPECT_EQ(field->text, "玩家");
    type(TextInputEvent::Kind::Backspace);
    EXPECT_EQ(field->text, "玩"); // the whole three-byte character went
    // The caret moves by whole characters. Left puts it before 玩, so é goes in front and the caret
    // stays after it; Right then passes 玩, and Backspace removes it.
    type(TextInputEvent::Kind::Left);
    type(TextInputEvent::Kind::Text, "é");
    EXPECT_EQ(field->text, "é玩");
    type(TextInputEvent::Kind::Right);
    type(TextInputEvent::Kind::Backspace);
    EXPECT_EQ(field->text, "é");
    // Six edits give six entries; the Left and Right moves changed no text and add none.
    EXPECT_EQ(changes, (std::vector<std::string>{"玩家", "玩家1", "玩家", "玩", "é玩", "é"}));
    type(TextInputEvent::Kind::Enter);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"é"});
    type(TextInputEvent::Kind::Backspace); // after the edit: nothing
    EXPECT_EQ(field->text, "é");
}

// Text still being composed is shown in the label and hides the placeholder, but stays out of
// field->text and fires no change event. The committed 玩 then replaces "wan" instead of following
// it, which leaves a single change.
TEST_F(InputFieldTest, CompositionShowsButDoesNotCommit) {
    click({300, 630});
    type(TextInputEvent::Kind::Composition, "wan");
    EXPECT_EQ(field->text, "");
    EXPECT_EQ(shown->text, "wan");
    EXPECT_FLOAT_EQ(placeholder->controlAlpha, 0);
    type(TextInputEvent::Kind::Text, "玩");
    EXPECT_EQ(field->text, "玩");
    EXPECT_EQ(shown->text, "玩");
    EXPECT_EQ(changes.size(), 1u);
}

// The limit counts characters, not bytes: four of these take twelve bytes in UTF-8, and cutting by
// bytes could split one.
TEST_F(InputFieldTest, LimitCutsPastedTextAtCharacterBoundaries) {
    field->characterLimit = 4;
    click({300, 630});
    type(TextInputEvent::Kind::Text, "请输入玩家姓名。");
    EXPECT_EQ(field->text, "请输入玩");
    type(TextInputEvent::Kind::Text, "x"); // full
    EXPECT_EQ(field->text, "请输入玩");
    type(TextInputEvent::Kind::Backspace);
    // Backspace left room for one character, so only the a is kept and the rest of the paste falls
    // past the limit.
    type(TextInputEvent::Kind::Text, "a\nb\xff"); // line breaks dropped, a bad byte repaired
    EXPECT_EQ(field->text, "请输入a");
    // Text set from code is cut in the same way: six characters become four.
    field->setText("玩家1玩家2");
    EXPECT_EQ(field->text, "玩家1玩");
}

// One click outside does two jobs: it ends the edit, reporting the final text once, and it still
// presses the other button.
TEST_F(InputFieldTest, PressElsewhereEndsTheEdit) {
    int clicks = 0;
    button("Other", {100, 100}, {100, 100}, clicks);
    click({300, 630});
    type(TextInputEvent::Kind::Text, "玩家1");
    click({150, 150});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"玩家1"});
    EXPECT_EQ(clicks, 1);
    // The system's record of the focused field has to be cleared along with the field's own flag,
    // or later typing could still be sent to it.
    EXPECT_EQ(scene().system<UiSystem>().focused(), nullptr);
    // Typing now goes nowhere.
    type(TextInputEvent::Kind::Text, "z");
    EXPECT_EQ(field->text, "玩家1");
}

} // namespace
