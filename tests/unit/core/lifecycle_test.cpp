// Lifecycle hooks under activation changes, enabling, destroying and scene teardown.
#include "support/engine_fixture.h"

#include "platform/core/reflection.h"
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by every Recorder and filled in call order, so comparing it whole checks both which hooks
// ran and their sequence. It sits outside the fixture because recorders still write to it while a
// scene is torn down.
std::vector<std::string> journal;

class Recorder : public pv::Behaviour {
public:
    std::string label = "r";
    void awake() override { journal.push_back(label + ".awake"); }
    void onEnable() override { journal.push_back(label + ".enable"); }
    void start() override { journal.push_back(label + ".start"); }
    void update() override { journal.push_back(label + ".update"); }
    void onDisable() override { journal.push_back(label + ".disable"); }
    void onDestroy() override { journal.push_back(label + ".destroy"); }
    static void bind(pv::TypeBuilder<Recorder>& t) { t.field("label", &Recorder::label); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override {
        pv::types().add<Recorder>("LifecycleRecorder");
        // Drops whatever the previous test's teardown wrote.
        journal.clear();
    }
    // Labelled before it is attached, so its awake already carries the label.
    Recorder& add(pv::Node& n, const std::string& label) {
        // On an active node of the running scene, awake and onEnable run inside addComponent, so a
        // label set afterwards would be too late.
        auto r = std::make_unique<Recorder>();
        r->label = label;
        return static_cast<Recorder&>(n.addComponent(std::move(r)));
    }
    pvtest::EngineFixture f;
};

using Journal = std::vector<std::string>;

TEST_F(Lifecycle, BuildingSceneDeliversNothingUntilActivated) {
    auto scene = f.engine.newScene("built");
    pv::Node& a = scene->createNode("a");
    pv::Node& b = scene->createNode("b");
    b.setActive(false);
    Recorder& ra = a.addComponent<Recorder>();
    // Setting the label after attaching works here only because a scene that is not yet running
    // holds back awake.
    ra.label = "a";
    b.addComponent<Recorder>().label = "b";
    EXPECT_TRUE(journal.empty());
    f.engine.setScene(std::move(scene));
    f.frames(1); // the swap happens at the safe point of this frame
    // The swap frame brings only awake and enable; start and the first update follow a frame
    // later. Node b is inactive and stays silent.
    EXPECT_EQ(journal, (Journal{"a.awake", "a.enable"}));
    f.frames(1);
    EXPECT_EQ(journal, (Journal{"a.awake", "a.enable", "a.start", "a.update"}));
}

TEST_F(Lifecycle, InactiveNodeGetsNoHooksUntilFirstActivation) {
    pv::Node& n = f.scene().createNode("n");
    n.setActive(false);
    add(n, "n");
    f.frames(3);
    EXPECT_TRUE(journal.empty());
    n.setActive(true);
    // Activation delivers these two at once, with no frame in between; start waits for the next
    // update.
    EXPECT_EQ(journal, (Journal{"n.awake", "n.enable"}));
    f.frames(2);
    EXPECT_EQ(journal, (Journal{"n.awake", "n.enable", "n.start", "n.update", "n.update"}));
}

TEST_F(Lifecycle, ReactivationRunsOnEnableAgainButNotAwakeOrStart) {
    pv::Node& parent = f.scene().createNode("p");
    pv::Node& child = parent.createChild("c");
    add(child, "c");
    // Uses up awake, enable, start and one update, so the journal below holds only what
    // reactivation causes.
    f.frames(1);
    journal.clear();
    parent.setActive(false);
    // Switching the parent off changes the child's effective state but not its own flag, and that
    // flag is what brings it back later.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    f.frames(2); // no updates while inactive
    parent.setActive(true);
    f.frames(1);
    EXPECT_EQ(journal, (Journal{"c.disable", "c.enable", "c.update"}));
}

TEST_F(Lifecycle, ChildSwitchedOffStaysOffWhenParentReturns) {
    pv::Node& parent = f.scene().createNode("p");
    pv::Node& child = parent.createChild("c");
    add(child, "c");
    child.setActive(false);
    parent.setActive(false);
    parent.setActive(true);
    EXPECT_FALSE(child.activeInHierarchy());
    f.frames(1);
    // The single disable comes from the child's own switch. The parent going off and on adds
    // nothing, as the child was already inactive.
    EXPECT_EQ(journal, (Journal{"c.awake", "c.enable", "c.disable"}));
}

TEST_F(Lifecycle, DisabledBehaviourSkipsUpdateAndStart) {
    pv::Node& n = f.scene().createNode("n");
    Recorder& r = add(n, "n");
    r.setEnabled(false);
    f.frames(2);
    // enable and disable both come before any frame, and start is held back, not lost: it runs in
    // the first frame after enabling.
    EXPECT_EQ(journal, (Journal{"n.awake", "n.enable", "n.disable"}));
    r.setEnabled(true);
    f.frames(1);
    EXPECT_EQ(journal, (Journal{"n.awake", "n.enable", "n.disable", "n.enable", "n.start", "n.update"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheSafePointAndReachesChildren) {
    pv::Node& parent = f.scene().createNode("p");
    add(parent, "p");
    add(parent.createChild("c"), "c");
    f.frames(1);
    journal.clear();
    f.scene().destroy(parent);
    f.scene().destroy(parent); // twice is harmless
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(f.scene().find("p"), nullptr);
    f.frames(1);
    // The doomed nodes still get this frame's update. Disabling then goes from parent to child,
    // destroying from child to parent, so a child's onDestroy runs before its parent's. The second
    // destroy call adds no entries.
    EXPECT_EQ(journal, (Journal{"p.update", "c.update", "p.disable", "c.disable", "c.destroy", "p.destroy"}));
    EXPECT_EQ(f.scene().find("p"), nullptr);
    EXPECT_EQ(f.scene().behaviourCount(), 0u);
}

TEST_F(Lifecycle, SceneTeardownDisablesAndDestroysAwokenOnly) {
    pv::Node& a = f.scene().createNode("a");
    add(a, "a");
    pv::Node& b = f.scene().createNode("b");
    b.setActive(false);
    add(b, "b");
    // Removes a's awake and enable, which ran while it was being added.
    journal.clear();
    f.engine.setScene(f.engine.newScene("next"));
    f.frames(1);
    // The old scene plays out its frame, including a's pending start, before the swap tears it
    // down. b never awoke, so it gets neither disable nor destroy.
    EXPECT_EQ(journal, (Journal{"a.start", "a.update", "a.disable", "a.destroy"}));
}

TEST_F(Lifecycle, FindByPathAndNameIncludeInactiveNodes) {
    pv::Node& canvas = f.scene().createNode("Canvas");
    pv::Node& screen = canvas.createChild("InGame");
    screen.setActive(false);
    pv::Node& plate = screen.createChild("CurTurnDisplay");
    EXPECT_EQ(f.scene().find("Canvas/InGame/CurTurnDisplay"), &plate);
    // A missing middle part fails the whole path, even though a node with the last name exists.
    EXPECT_EQ(f.scene().find("Canvas/Missing/CurTurnDisplay"), nullptr);
    EXPECT_EQ(f.scene().findByName("CurTurnDisplay"), &plate);
    EXPECT_EQ(plate.path(), "Canvas/InGame/CurTurnDisplay");
    add(plate, "x");
    EXPECT_EQ(f.scene().findComponent<Recorder>(), plate.getComponent<Recorder>());
    // The string is the name given at registration, not the C++ class name.
    EXPECT_EQ(plate.getComponent("LifecycleRecorder"), plate.getComponent<Recorder>());
}

// Lookups by type find the type itself and whatever derives from it, in the order the components
// were added, skip destroyed ones, and keep answering right for types met in a different order.
class Special : public Recorder {};
// A component but not a Behaviour, so it must stay out of the Behaviour lookup.
class Other : public pv::Component {};
// Unrelated to Component. The virtual destructor makes it polymorphic, so a component can be
// tested for it at run time.
struct Mixin {
    virtual ~Mixin() = default;
};
class Mixed : public pv::Component, public Mixin {};

TEST_F(Lifecycle, LookupsByTypeFindDerivedTypesInOrderAndSkipDestroyedOnes) {
    pv::Node& n = f.scene().createNode("n");
    Recorder& plain = add(n, "plain");
    Special& special = n.addComponent<Special>();
    Other& other = n.addComponent<Other>();
    Mixed& mixed = n.addComponent<Mixed>();
    for (int round = 0; round < 2; ++round) { // the second round answers from what the first learnt
        EXPECT_EQ(n.getComponent<Recorder>(), &plain);
        EXPECT_EQ(n.getComponent<Special>(), &special);
        EXPECT_EQ(n.getComponents<Recorder>(), (std::vector<Recorder*>{&plain, &special}));
        EXPECT_EQ(n.getComponents<pv::Behaviour>(), (std::vector<pv::Behaviour*>{&plain, &special}));
        EXPECT_EQ(n.getComponent<Other>(), &other);
        EXPECT_EQ(n.getComponents<pv::Component>().size(), 4u);
        // The Mixin part of the object may lie at another address than its Component part, hence
        // the cast before comparing pointers.
        EXPECT_EQ(n.getComponent<Mixin>(), static_cast<Mixin*>(&mixed));
        EXPECT_EQ(n.getComponent<pv::Camera>(), nullptr);
    }
    f.scene().destroy(plain);
    // Applies the queued removal straight away, without running a frame.
    f.scene().applyDestroys();
    // With plain gone, the derived Special is the first match, so an answer remembered from the
    // rounds above must not be reused.
    EXPECT_EQ(n.getComponent<Recorder>(), &special);
    pv::Node& child = n.createChild("child");
    Special& below = child.addComponent<Special>();
    EXPECT_EQ(child.getComponent<Recorder>(), &below);
    // The search includes the starting node itself, and from the root it reaches n's component
    // before the child's.
    EXPECT_EQ(n.getComponentInChildren<Other>(), &other);
    EXPECT_EQ(f.scene().root().getComponentInChildren<Special>(), &special);
}

} // namespace
