// Interface elements declared in scene files: control events bound to methods by name (with an
// argument where the method takes one), and clear errors for unknown sprites and fonts.
#include "ui_fixture.h"

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_file.h"
#include "platform/ui/controls.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"

using namespace pv;

namespace {

// Scenes are built from JSON text, run frame by frame with pointer input, and checked through a
// log that the bound methods append to. The fixture registers the recording behaviour under the
// type name used in the JSON before any text is loaded, because the events refer to it by that
// name. Loading parses first and builds second, and a failure in either step comes back as an
// error. The tests then read the call log, a sprite's measurements or the error text.
struct Recorder : Behaviour {
    std::vector<std::string> calls;
    void hit() { calls.push_back("hit"); }
    void pick(int v) { calls.push_back("pick " + std::to_string(v)); }
    void onToggle(bool v) { calls.push_back(v ? "on" : "off"); }
    static void bind(TypeBuilder<Recorder>& t) {
        t.method("hit", &Recorder::hit);
        t.method("pick", &Recorder::pick);
        t.method("onToggle", &Recorder::onToggle);
    }
};

const char* sceneText = R"({"nodes": [
  {"name": "Logic", "components": [{"type": "UiRecorder"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Btn", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [100, 100], "sizeDelta": [200, 100]},
      {"type": "Image", "sprite": "sprites/button", "imageType": "Sliced"},
      {"type": "Button", "onClick": [{"target": "Logic", "type": "UiRecorder", "method": "hit"},
                                     {"target": "Logic", "type": "UiRecorder", "method": "pick", "arg": 2}]}]},
    {"name": "Tog", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "anchoredPosition": [400, 100], "sizeDelta": [60, 60]},
      {"type": "Image"},
      {"type": "Toggle", "isOn": false,
       "onValueChanged": [{"target": "Logic", "type": "UiRecorder", "method": "onToggle"}]}]}]}]})";

class SceneBindingTest : public ::testing::Test {
protected:
    SceneBindingTest() : engine(pvtest::uiDesc()) { types().add<Recorder>("UiRecorder"); }
    // The built scene is handed back without becoming the engine's current one, so a caller that
    // wants frames or input must pass it to setScene first.
    Result<std::unique_ptr<Scene>> load(const std::string& text) {
        auto desc = parseSceneText(text, "scenes/test.json", engine.resources().assetsDir());
        if (!desc) return makeError(desc.error());
        auto scene = engine.newScene("test");
        if (auto r = buildScene(*desc, *scene); !r) return makeError(r.error());
        return scene;
    }
    Engine engine;
};

TEST_F(SceneBindingTest, ControlEventsCallMethodsByName) {
    auto scene = load(sceneText);
    ASSERT_TRUE(scene) << scene.error();
    // Ownership moves to the engine here, so later lookups go through engine.scene() and not the
    // local.
    engine.setScene(std::move(*scene));
    engine.frame(pv::kHeadlessFrameStep);
    auto* rec = static_cast<Recorder*>(engine.scene()->find("Logic")->getComponent("UiRecorder"));
    Image* img = engine.scene()->find("Canvas/Btn")->getComponent<Image>();
    EXPECT_EQ(img->nativeSize(), Vec2(48, 48));
    EXPECT_EQ(img->sprite->border(), Vec4(16));
    // Anchors and pivots are zero, so positions are bottom-left corners: the button spans x 100 to
    // 300 and y 100 to 200, the toggle x 400 to 460 and y 100 to 160. Each point falls inside one
    // of them.
    for (Vec2 p : {Vec2(150, 150), Vec2(420, 120)}) {
        engine.input().pointerDown(p);
        engine.frame(pv::kHeadlessFrameStep);
        engine.input().pointerUp(p);
        engine.frame(pv::kHeadlessFrameStep);
    }
    // Comparing the whole list checks order and count: both click handlers run once, in the order
    // listed, with 2 passed as the argument, and the toggle goes from false to true, hence "on".
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"hit", "pick 2", "on"}));
}

TEST_F(SceneBindingTest, SpriteRectAndBoundsComeFromItsJson) {
    auto knob = Sprite::loadResource(engine, "sprites/knob");
    ASSERT_TRUE(knob) << knob.error();
    EXPECT_EQ((*knob)->size(), Vec2(40, 40));
    // 40 pixels become 0.4 units, which is 100 pixels to a unit.
    EXPECT_EQ((*knob)->boundsSize(), Vec2(0.4f, 0.4f));
    EXPECT_FLOAT_EQ((*knob)->uvRect().min.x, 0.5f);
    EXPECT_FLOAT_EQ((*knob)->uvRect().max.x, 1.0f);
}

TEST_F(SceneBindingTest, UnknownSpriteOrFontNamesTheFileNodeAndField) {
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "Image", "sprite": "sprites/nothing"})", "Image.sprite: sprite 'sprites/nothing'"},
        {R"({"type": "Text", "font": "fonts/nothing"})", "Text.font: font 'fonts/nothing'"},
        {R"({"type": "Image", "imageType": "Tiled"})",
         "Image.imageType: expected one of Simple, Sliced, Filled"},
    };
    for (const Case& c : cases) {
        std::string text =
            std::string(R"({"nodes": [{"name": "Canvas", "children": [{"name": "Bad", "components": [)") +
            c.component + "]}]}]}";
        auto scene = load(text);
        ASSERT_FALSE(scene) << c.component;
        // The node is named by its path from the root, and searching for parts of the message
        // leaves the remaining wording free.
        EXPECT_NE(scene.error().find("scenes/test.json: node 'Canvas/Bad': "), std::string::npos)
            << scene.error();
        EXPECT_NE(scene.error().find(c.message), std::string::npos) << scene.error();
    }
}

} // namespace
