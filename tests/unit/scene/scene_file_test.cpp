// Scene files: building a tree with prefabs, overrides, references and bindings, and the clear
// error (file, node path, field) for each kind of bad input, with nothing half-built.
#include "support/engine_fixture.h"

#include "platform/core/event.h"
#include "platform/core/reflection.h"
#include "platform/scene/scene_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Probe exposes a number, a string, a colour, a node pointer, a component pointer and an event to
// the type registry, so scene JSON can exercise each kind of field. Tests hand a nodes array to
// load, which writes it into a temporary assets folder, parses it and builds a scene in the
// fixture's engine. They then inspect the resulting tree or the text of the error. A built scene
// does not wake its components until the engine takes it over, and the shared awake counter makes
// that visible.
class Probe : public pv::Behaviour {
public:
    int count = 0;
    std::string text;
    pv::Vec4 colour{1};
    pv::Node* other = nullptr;
    Probe* peer = nullptr;
    pv::Event<> onClick;
    int clicks = 0;
    void click() { ++clicks; }
    void awake() override { awokenCount++; }
    // Shared by all Probes, so it outlives a scene and a test; SetUp sets it back to 0 before each
    // test.
    static inline int awokenCount = 0;
    // The strings here are the keys scene JSON must use. clicks is left unregistered because it
    // only records what a binding did; click is registered as a method so that an onClick entry
    // can name it.
    static void bind(pv::TypeBuilder<Probe>& t) {
        t.field("count", &Probe::count)
            .field("text", &Probe::text)
            .field("colour", &Probe::colour)
            .field("other", &Probe::other)
            .field("peer", &Probe::peer)
            .field("onClick", &Probe::onClick)
            .method("click", &Probe::click);
    }
};

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The type has to be registered before a scene naming "Probe" is built, otherwise it would
        // fail like the 'Nope' case below.
        pv::types().add<Probe>("Probe");
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process share the path, so TearDown has to clear it.
        dir = fs::temp_directory_path() / ("pv_scene_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        // The tests rely on these values: the root Probe has count 1 and text "OK", and the child
        // Text has its own Probe with text "label".
        write("prefabs/button.json",
              R"({"name": "button", "components": [{"type": "Probe", "count": 1, "text": "OK"}],
            "children": [{"name": "Text", "components": [{"type": "Probe", "text": "label"}]}]})");
        Probe::awokenCount = 0;
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so the file is flushed and closed when the statement ends, before
    // a parser opens it. An ofstream creates no folders, which is why SetUp makes them first.
    void write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // Parse and build errors both come back through the one Result, so a caller need not know
    // which stage refused the input. Each call overwrites scenes/t.json, which lets one test load
    // many inputs in turn. When the build fails, the partly filled scene is dropped on return.
    pv::Result<std::unique_ptr<pv::Scene>> load(const std::string& nodes) {
        write("scenes/t.json", "{\"nodes\": " + nodes + "}");
        auto desc = pv::parseSceneFile(dir, "t");
        if (!desc) return pv::makeError(desc.error());
        auto scene = f.engine.newScene("t");
        if (auto r = pv::buildScene(*desc, *scene); !r) return pv::makeError(r.error());
        return scene;
    }
    pvtest::EngineFixture f;
    fs::path dir;
};

// ball comes first in the file but refers to lane/pin0, declared after it, so references can only
// be resolved once the later nodes exist. The target also sits under an inactive node and its
// Probe is disabled, which must not hide it from the lookup.
TEST_F(SceneFileTest, BuildsNodesComponentsReferencesAndBindings) {
    auto scene = load(R"([
      {"name": "ball", "layer": 8, "tag": "ballTag", "position": [0, 1, 55], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "count": 3, "other": "lane/pin0", "peer": "lane/pin0",
                       "onClick": [{"target": "lane/pin0", "type": "Probe", "method": "click"}]}]},
      {"name": "lane", "active": false, "children": [
        {"name": "pin0", "scale": [1, 2, 1], "components": [{"type": "Probe", "enabled": false}]}]}
    ])");
    ASSERT_TRUE(scene.ok()) << scene.error();
    // The first star unwraps the Result, the second the unique_ptr inside it.
    pv::Scene& s = **scene;
    pv::Node* ball = s.find("ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->layer(), 8);
    EXPECT_EQ(ball->tag(), "ballTag");
    EXPECT_NEAR(ball->position().z, 55, 1e-5f);
    EXPECT_NEAR(ball->eulerAngles().y, 90, 1e-3f);
    Probe* p = ball->getComponent<Probe>();
    pv::Node* pin = s.find("lane/pin0");
    EXPECT_EQ(p->count, 3);
    EXPECT_EQ(p->other, pin);
    EXPECT_EQ(p->peer, pin->getComponent<Probe>());
    EXPECT_FALSE(pin->getComponent<Probe>()->enabled());
    EXPECT_FALSE(s.find("lane")->activeSelf());
    EXPECT_EQ(Probe::awokenCount, 0); // not live yet
    // Invoking the event by hand proves the binding reaches pin0's click, even though that Probe
    // is disabled and its parent is inactive.
    p->onClick.invoke();
    EXPECT_EQ(pin->getComponent<Probe>()->clicks, 1);
}

// An instance's component entry of the same type changes the prefab's Probe field by field:
// StartBtn gets a new text but keeps count 1. Keys under "overrides" are child names inside the
// prefab, while "children" adds nodes the prefab does not have.
TEST_F(SceneFileTest, PrefabsTakeOverridesAndExtraChildren) {
    auto scene = load(R"([{"name": "Menu", "children": [
      {"prefab": "prefabs/button", "name": "StartBtn", "position": [0, 100, 0],
       "components": [{"type": "Probe", "text": "开始"}],
       "overrides": {"Text": {"components": [{"type": "Probe", "text": "开始游戏"}]}},
       "children": [{"name": "Badge"}]},
      {"prefab": "prefabs/button", "name": "QuitBtn"}]}])");
    ASSERT_TRUE(scene.ok()) << scene.error();
    pv::Scene& s = **scene;
    Probe* start = s.find("Menu/StartBtn")->getComponent<Probe>();
    EXPECT_EQ(start->text, "开始");
    EXPECT_EQ(start->count, 1); // kept from the prefab
    EXPECT_EQ(s.find("Menu/StartBtn/Text")->getComponent<Probe>()->text, "开始游戏");
    EXPECT_NE(s.find("Menu/StartBtn/Badge"), nullptr);
    // The second instance has no overrides, so it shows that StartBtn's changes did not leak into
    // the prefab's data.
    EXPECT_EQ(s.find("Menu/QuitBtn/Text")->getComponent<Probe>()->text, "label");
    EXPECT_EQ(s.find("Menu/QuitBtn")->getComponent<Probe>()->text, "OK");
}

// Each row breaks one thing in an otherwise valid scene and gives a piece of the message it must
// produce. Nested nodes are named by their path, such as 'a/b', and a node without a name appears
// as '?'.
TEST_F(SceneFileTest, BadInputNamesFileNodeAndField) {
    struct Case {
        const char* what;
        std::string nodes;
        std::string expected;
    };
    // Near misses are used where they say more: layer 32 is one past the highest layer, 31, and a
    // position of two numbers is one short.
    const Case cases[] = {
        {"bad JSON", R"([{"name": "a",}])", "scenes/t.json: bad JSON"},
        {"node without name", R"([{"active": true}])", "node '?': name"},
        {"unknown node field", R"([{"name": "a", "children": [{"name": "b", "colour": 1}]}])",
         "node 'a/b': unknown node field 'colour'"},
        {"wrong node value", R"([{"name": "a", "position": [1, 2]}])",
         "node 'a': position: expected an array of 3"},
        {"layer out of range", R"([{"name": "a", "layer": 32}])", "node 'a': layer"},
        {"unknown component", R"([{"name": "a", "components": [{"type": "Nope"}]}])",
         "node 'a': unknown component type 'Nope'"},
        {"unknown field", R"([{"name": "a", "components": [{"type": "Probe", "colour2": 1}]}])",
         "node 'a': Probe: unknown field 'colour2'"},
        {"wrong value type", R"([{"name": "a", "components": [{"type": "Probe", "count": "three"}]}])",
         "node 'a': Probe.count: expected a whole number"},
        {"bad colour", R"([{"name": "a", "components": [{"type": "Probe", "colour": "red"}]}])",
         "node 'a': Probe.colour: expected a colour"},
        {"missing prefab", R"([{"name": "a", "children": [{"prefab": "prefabs/none", "name": "b"}]}])",
         "node 'a/b': prefab: no prefab 'prefabs/none'"},
        {"prefab outside assets", R"([{"prefab": "../etc/passwd", "name": "b"}])", "not a path inside"},
        {"override of a missing child",
         R"([{"prefab": "prefabs/button", "name": "b", "overrides": {"Nope": {}}}])",
         "node 'b': overrides: the prefab has no child 'Nope'"},
        {"missing node reference", R"([{"name": "a", "components": [{"type": "Probe", "other": "b/c"}]}])",
         "node 'a': Probe.other: no node at path 'b/c'"},
        {"reference to a node without the component",
         R"([{"name": "a", "components": [{"type": "Probe", "peer": "b"}]}, {"name": "b"}])",
         "node 'a': Probe.peer: node 'b' has no component"},
        {"binding to a missing method",
         R"([{"name": "a", "components": [{"type": "Probe", "onClick": [{"target": "a", "type": "Probe", "method": "x"}]}]}])",
         "node 'a': Probe.onClick: [0].method: Probe has no method 'x'"},
    };
    for (const Case& c : cases) {
        auto r = load(c.nodes);
        // A case that loads by mistake stops the test here, because its Result would hold no error
        // to read. The checks below only record a failure, so the remaining cases still run.
        ASSERT_FALSE(r.ok()) << c.what;
        EXPECT_NE(r.error().find("scenes/t.json"), std::string::npos) << c.what << ": " << r.error();
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << c.what << ": " << r.error();
    }
}

// Comparing the scene pointer from before and after shows the failed load replaced nothing. The
// last call only requires that a name climbing out of the scenes folder is refused, whatever the
// message.
TEST_F(SceneFileTest, UnreadableSceneKeepsTheCurrentOne) {
    pv::Scene* before = f.engine.scene();
    auto r = pv::loadScene(f.engine, "does_not_exist");
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("scenes/does_not_exist.json: cannot read"), std::string::npos) << r.error();
    EXPECT_EQ(f.engine.scene(), before);
    EXPECT_FALSE(pv::loadScene(f.engine, "../secrets").ok());
}

// Both nodes carry a Probe but only a is active, so exactly one awake is expected. setScene takes
// ownership of the scene, and a frame runs before the checks so that the takeover is complete.
TEST_F(SceneFileTest, LoadedSceneWakesActiveNodesWhenItTakesOver) {
    auto scene = load(R"([{"name": "a", "components": [{"type": "Probe"}]},
                          {"name": "b", "active": false, "components": [{"type": "Probe"}]}])");
    ASSERT_TRUE(scene.ok()) << scene.error();
    f.engine.setScene(std::move(*scene));
    f.frames(1);
    EXPECT_EQ(f.engine.scene()->name(), "t");
    EXPECT_EQ(Probe::awokenCount, 1);
}

} // namespace
