// The reflection registry: fields by name (instance and static), methods with arguments,
// and reading field values as scene files give them.
#include "support/engine_fixture.h"

#include "platform/core/event.h"
#include "platform/core/reflection.h"

#include <gtest/gtest.h>

namespace {

// Checks the registry from registration to use, on a component whose members cover numbers, text,
// a colour, an enum, containers and a node pointer. SetUp registers the type and puts an instance
// on the node holder; the tests then address its members by name and check the effect on the
// instance. Binding data repeats the same node and type strings, so a rename must be made in both
// places. Static fields live outside the instance and keep their changes from one test to the
// next.
enum class Mode { A = 0, B = 1 };

class Settings : public pv::Behaviour {
public:
    int count = 3;
    float volume = 0.5f;
    bool on = false;
    std::string title = "t";
    pv::Vec4 colour{1};
    Mode mode = Mode::A;
    std::array<int, 4> slots{};
    std::vector<std::string> names;
    pv::Node* target = nullptr;
    static bool soundEnabled;
    static std::string curScreen;

    // Left out of bind, so only reset and the tests themselves write it; it shows that a call
    // without an argument arrived.
    std::string lastCall;
    void reset() { lastCall = "reset"; }
    void setCount(int n) { count = n; }
    void setVolume(float v) { volume = v; }
    void setOn(bool b) { on = b; }
    void rename(const std::string& s) { title = s; }

    // The strings here are what lookups and scene data use. A member not listed, such as secret,
    // is not found by name. The methods cover no argument, int, float, bool and string, so each
    // argument conversion gets used.
    static void bind(pv::TypeBuilder<Settings>& t) {
        t.field("count", &Settings::count)
            .field("volume", &Settings::volume)
            .field("on", &Settings::on)
            .field("title", &Settings::title)
            .field("colour", &Settings::colour)
            .field("mode", &Settings::mode)
            .field("slots", &Settings::slots)
            .field("names", &Settings::names)
            .field("target", &Settings::target)
            .staticField("soundEnabled", &Settings::soundEnabled)
            .staticField("curScreen", &Settings::curScreen)
            .method("reset", &Settings::reset)
            .method("setCount", &Settings::setCount)
            .method("setVolume", &Settings::setVolume)
            .method("setOn", &Settings::setOn)
            .method("rename", &Settings::rename);
    }

private:
    int secret = 7;
};
bool Settings::soundEnabled = true;
std::string Settings::curScreen = "MainMenu";

class Ctx : public pv::LoadContext {
public:
    // Keeps a reference to the fixture, so it must not outlive it.
    explicit Ctx(pvtest::EngineFixture& f) : f_(f) {}
    pv::Node* findNode(std::string_view p) override { return f_.scene().find(p); }
    pv::Engine& engine() override { return f_.engine; }
    pvtest::EngineFixture& f_;
};

class ReflectionTest : public ::testing::Test {
protected:
    // f is built with the test object, so the scene is there before this runs. Registration comes
    // before the component is made, and the first test expects the instance to report this very
    // TypeInfo.
    void SetUp() override {
        info = &pv::types().add<Settings>("ReflectedSettings");
        s = &f.scene().createNode("holder").addComponent<Settings>();
    }
    pvtest::EngineFixture f;
    const pv::TypeInfo* info = nullptr;
    Settings* s = nullptr;
};

TEST_F(ReflectionTest, InstanceAndStaticFieldsByNameAndNoPrivateOnes) {
    EXPECT_EQ(pv::types().find("ReflectedSettings"), info);
    EXPECT_EQ(s->type(), info);
    EXPECT_EQ(info->field("count")->value(s), pv::Value(3));
    EXPECT_EQ(info->field("title")->value(s), pv::Value("t"));
    EXPECT_EQ(info->field("soundEnabled")->value(s), pv::Value(true));
    EXPECT_TRUE(info->field("soundEnabled")->isStatic);
    EXPECT_EQ(info->field("secret"), nullptr);
    *info->field("curScreen")->get<std::string>(s) = "Pause";
    // get hands out a pointer into the static itself, so the write above changes the variable and
    // not a copy.
    EXPECT_EQ(Settings::curScreen, "Pause");
    EXPECT_EQ(info->field("count")->get<float>(s), nullptr); // wrong type asked: no pointer
}

TEST_F(ReflectionTest, MethodsWithAndWithoutArguments) {
    info->method("reset")->call(s, pv::Value());
    EXPECT_EQ(s->lastCall, "reset");
    EXPECT_EQ(info->method("setCount")->arg, pv::ArgKind::Int);
    info->method("setCount")->call(s, pv::Value(9));
    EXPECT_EQ(s->count, 9);
    info->method("setVolume")->call(s, pv::Value(0.25));
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
    info->method("setOn")->call(s, pv::Value(true));
    EXPECT_TRUE(s->on);
    EXPECT_EQ(info->method("rename")->arg, pv::ArgKind::String);
    info->method("rename")->call(s, pv::Value("玩家1"));
    EXPECT_EQ(s->title, "玩家1");
    info->method("setCount")->call(s, pv::Value("12")); // a host message arrives as text
    // The Int parameter makes the call turn text into a number. Reading a field is stricter: count
    // refuses the text "4" in the next test.
    EXPECT_EQ(s->count, 12);
    EXPECT_EQ(info->method("secret"), nullptr);
}

TEST_F(ReflectionTest, ReadingFieldValues) {
    Ctx ctx(f);
    f.scene().createNode("lane").createChild("pin3");
    struct Case {
        const char* field;
        pv::Value value;
        bool ok;
    };
    // Cases run in order on one component, and the checks after the loop rely on refused input
    // leaving the field alone. count takes 4, then refuses 4.5 and "4", so it must still be 4;
    // target must still be pin3 after the unknown pin11.
    const Case cases[] = {
        {"count", 4, true},
        {"count", 4.5, false},
        {"count", "4", false},
        {"volume", 0.75, true},
        {"on", true, true},
        {"on", 2, false},
        {"title", "电脑", true},
        {"colour", pv::Value::Array{0.5, 0.5, 0.5}, true},
        {"colour", "#ff000080", true},
        {"colour", "#ff00", false},
        {"mode", 1, true},
        {"slots", pv::Value::Array{1, 2, 3, 4}, true},
        {"slots", pv::Value::Array{1, 2, 3}, false},
        {"names", pv::Value::Array{"a", "b"}, true},
        {"names", pv::Value::Array{"a", 2}, false},
        {"target", "lane/pin3", true},
        {"target", "lane/pin11", false},
    };
    for (const Case& c : cases) {
        const pv::FieldInfo* fi = info->field(c.field);
        ASSERT_NE(fi, nullptr) << c.field;
        auto r = fi->read(fi->address(s), c.value, ctx);
        EXPECT_EQ(r.ok(), c.ok) << c.field << ": " << r.error();
    }
    EXPECT_EQ(s->count, 4);
    // "#ff000080" ends in alpha 0x80, which is 128 of 255, about 0.502. The shorter "#ff00" came
    // later and must not have changed it.
    EXPECT_NEAR(s->colour.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(s->mode, Mode::B);
    EXPECT_EQ(s->slots[3], 4);
    EXPECT_EQ(s->target, f.scene().find("lane/pin3"));
}

TEST_F(ReflectionTest, EventCallsBindingsWithTheirOwnOrTheEventsArgument) {
    Ctx ctx(f);
    // The first binding has its own arg, so setCount gets 5 whatever the event carries. The second
    // has none, so setOn gets the bool given to invoke.
    pv::Value bindings = pv::Value::Array{
        pv::Value::Object{
            {"target", "holder"}, {"type", "ReflectedSettings"}, {"method", "setCount"}, {"arg", 5}},
        pv::Value::Object{{"target", "holder"}, {"type", "ReflectedSettings"}, {"method", "setOn"}},
    };
    pv::Event<bool> changed;
    ASSERT_TRUE(pv::ValueTraits<pv::Event<bool>>::read(changed, bindings, ctx).ok());
    int heard = 0;
    changed.addListener([&](bool) { ++heard; });
    changed.invoke(true);
    EXPECT_EQ(s->count, 5);
    EXPECT_TRUE(s->on);
    EXPECT_EQ(heard, 1);

    // Each entry spoils one part: node, component type, method name, argument. Text can suit an
    // int parameter, as "12" does above, but "x" is no number. The errors come from reading the
    // bindings, before any event fires.
    const std::pair<pv::Value::Object, const char*> bad[] = {
        {{{"target", "nowhere"}, {"type", "ReflectedSettings"}, {"method", "reset"}}, "no node"},
        {{{"target", "holder"}, {"type", "Other"}, {"method", "reset"}}, "has no Other"},
        {{{"target", "holder"}, {"type", "ReflectedSettings"}, {"method", "secret"}}, "no method"},
        {{{"target", "holder"}, {"type", "ReflectedSettings"}, {"method", "setCount"}, {"arg", "x"}},
         "does not fit"},
    };
    for (const auto& [binding, message] : bad) {
        auto r = pv::readBindings(pv::Value::Array{binding}, ctx);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(message), std::string::npos) << r.error();
    }
}

} // namespace

namespace {

// A binding outlives the component it calls: the component is destroyed and freed, then the
// event fires (run under ASan, a raw pointer here is a use after free).
TEST_F(ReflectionTest, BindingToADestroyedComponentIsSkipped) {
    Ctx ctx(f);
    auto& doomed = f.scene().createNode("doomed").addComponent<Settings>();
    pv::Event<> clicked;
    ASSERT_TRUE(pv::ValueTraits<pv::Event<>>::read(
                    clicked,
                    pv::Value::Array{pv::Value::Object{
                        {"target", "doomed"}, {"type", "ReflectedSettings"}, {"method", "reset"}}},
                    ctx)
                    .ok());
    clicked.invoke();
    EXPECT_EQ(doomed.lastCall, "reset");
    doomed.lastCall.clear();

    f.scene().destroy(doomed.node());
    f.frames(1); // freed at the safe point
    clicked.invoke();
    // The dead binding stays in the list with a null target. doomed dangles by now, so only the
    // event may be inspected.
    ASSERT_EQ(clicked.bindings().size(), 1u);
    EXPECT_EQ(clicked.bindings()[0].target.get(), nullptr);
}

} // namespace
