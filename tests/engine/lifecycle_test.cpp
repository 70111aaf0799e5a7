/*
 * Pins down the order in which components receive their hooks, from being added to being
 * destroyed. Recorder components append each hook to one global list, and the tests alternate
 * between an action or a Tick and Take, which returns and empties that list, so every comparison
 * covers just the events since the previous one. Some hooks run inside the call that causes them,
 * such as AddComponent or SetActive, and others wait for a frame; most checks here are about that
 * difference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

namespace {

// Global so that events remain readable after the components that wrote them have been destroyed.
std::vector<std::string> g_events;

// Records every hook it receives as "<name>.<hook>".
class Recorder : public engine::Component {
public:
    std::string label = "r";

protected:
    void Awake() override { g_events.push_back(label + ".Awake"); }
    void OnEnable() override { g_events.push_back(label + ".OnEnable"); }
    void Start() override { g_events.push_back(label + ".Start"); }
    void Update() override { g_events.push_back(label + ".Update"); }
    void LateUpdate() override { g_events.push_back(label + ".LateUpdate"); }
    void OnDisable() override { g_events.push_back(label + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(label + ".OnDestroy"); }
    void OnApplicationPause(bool p) override { g_events.push_back(label + (p ? ".Pause" : ".Resume")); }
    void OnApplicationFocus(bool f) override { g_events.push_back(label + (f ? ".Focus" : ".Blur")); }
};

// On an active object Awake and OnEnable have already run under the default label "r" by the time
// the label is set. On an inactive one they come later and carry the given label.
Recorder* AddRecorder(engine::GameObject* go, const std::string& label) {
    auto* r = go->AddComponent<Recorder>();
    r->label = label;
    return r;
}

class LifecycleTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The list outlives each fixture, so events from an earlier test are dropped here.
        g_events.clear();
    }
    // Also called with its result ignored, to discard setup events before the part under test.
    std::vector<std::string> Take() {
        auto out = g_events;
        g_events.clear();
        return out;
    }
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableRunInsideAddComponentStartBeforeFirstUpdate) {
    auto* go = engine::GameObject::Create("a");
    // The label is set after AddComponent returns, so hooks inside it see the default label.
    go->AddComponent<Recorder>();
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));
    Tick();
    EXPECT_EQ(Take(), (V{"r.Start", "r.Update", "r.LateUpdate"}));
    Tick();
    EXPECT_EQ(Take(), (V{"r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, LateUpdateRunsAfterEveryUpdate) {
    AddRecorder(engine::GameObject::Create("a"), "a");
    AddRecorder(engine::GameObject::Create("b"), "b");
    Tick();
    // Throws away the first frame, whose Start events would otherwise mix with the order being
    // checked.
    Take();
    Tick();
    EXPECT_EQ(Take(), (V{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeToFirstActivation) {
    auto* go = engine::GameObject::Create("a");
    go->SetActive(false);
    auto* r = AddRecorder(go, "a");
    EXPECT_TRUE(Take().empty());
    // The component is attached but hasn't run a single hook, and the Tick below doesn't change
    // that.
    EXPECT_FALSE(r->awoken());
    Tick();
    EXPECT_TRUE(Take().empty());
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    Tick();
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesWholeSubtree) {
    auto* parent = engine::GameObject::Create("p");
    auto* child = engine::GameObject::Create("c");
    auto* grandchild = engine::GameObject::Create("g");
    child->transform()->SetParent(parent->transform());
    grandchild->transform()->SetParent(child->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    auto* g = AddRecorder(grandchild, "g");
    Tick();
    Take();

    parent->SetActive(false);
    // The notices go from the parent down. The child's own flag stays set, and only its state
    // within the hierarchy changes, which is why reactivating the parent brings the whole subtree
    // back.
    EXPECT_EQ(Take(), (V{"p.OnDisable", "c.OnDisable", "g.OnDisable"}));
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_FALSE(grandchild->activeInHierarchy());
    EXPECT_FALSE(g->isActiveAndEnabled());
    Tick();
    EXPECT_TRUE(Take().empty());

    parent->SetActive(true);
    // Just OnEnable: Awake and Start aren't repeated on reactivation.
    EXPECT_EQ(Take(), (V{"p.OnEnable", "c.OnEnable", "g.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakensButNeitherEnablesNorStarts) {
    auto* go = engine::GameObject::Create("a");
    // Deactivated first, so that the component can be disabled before activation gives it its
    // hooks.
    go->SetActive(false);
    auto* r = AddRecorder(go, "a");
    r->SetEnabled(false);
    go->SetActive(true);
    EXPECT_EQ(Take(), (V{"a.Awake"}));
    Tick();
    EXPECT_TRUE(Take().empty());
    // Awake already ran at activation, so enabling adds only OnEnable, and the pending Start
    // follows with the next frame.
    r->SetEnabled(true);
    EXPECT_EQ(Take(), (V{"a.OnEnable"}));
    Tick();
    EXPECT_EQ(Take(), (V{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyRunsOnDisableThenOnDestroyOverTheTreeAtEndOfFrame) {
    auto* parent = engine::GameObject::Create("p");
    auto* child = engine::GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    Tick();
    Take();

    engine::Object::Destroy(parent);
    EXPECT_TRUE(Take().empty());  // deferred
    // The references are taken after Destroy and still see live objects, because removal waits for
    // the end of the frame.
    engine::Ref<engine::GameObject> p(parent), c(child);
    EXPECT_TRUE(p);
    Tick();
    auto events = Take();
    // The frame still updates them, then destruction runs at its end.
    V tail(events.end() - 4, events.end());
    // Two passes over the tree: every OnDisable comes before the first OnDestroy, so no component
    // is destroyed while another in the tree is still enabled.
    EXPECT_EQ(tail, (V{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_FALSE(p);
    EXPECT_FALSE(c);
    EXPECT_TRUE(p == nullptr);
    // The child went with its parent; a count above zero would mean that part of the tree was
    // left.
    EXPECT_EQ(engine::GameObject::ObjectCount(), 0u);
}

TEST_F(LifecycleTest, OnDestroyOnlyForAwokenComponents) {
    auto* go = engine::GameObject::Create("a");
    // Deactivated before the recorder is added, so Awake never runs, and without Awake there is no
    // OnDestroy to pair with it.
    go->SetActive(false);
    AddRecorder(go, "a");
    engine::Object::DestroyImmediate(go);
    EXPECT_TRUE(Take().empty());
}

TEST_F(LifecycleTest, DestroyComponentOnlyRemovesIt) {
    auto* go = engine::GameObject::Create("a");
    auto* r = AddRecorder(go, "a");
    engine::Ref<Recorder> ref(r);
    Tick();
    Take();
    engine::Object::DestroyImmediate(r);
    // Both hooks ran inside DestroyImmediate, with no Tick in between.
    EXPECT_EQ(Take(), (V{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST_F(LifecycleTest, TransformCannotBeRemovedAlone) {
    auto* go = engine::GameObject::Create("a");
    // The request is refused and logged: an object keeps its Transform for as long as it lives.
    engine::Object::DestroyImmediate(go->transform());
    EXPECT_NE(go->transform(), nullptr);
    EXPECT_TRUE(log.Contains("[GameObject] can't remove Transform"));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForScaledTime) {
    auto* go = engine::GameObject::Create("a");
    engine::Ref<engine::GameObject> ref(go);
    engine::Object::Destroy(go, 0.5f);
    // Four steps of 0.1 make 0.4, short of the 0.5 delay, and two more make 0.6, past it. The
    // fifth step, where rounding could fall either way, isn't checked.
    TickFrames(4, 0.1);
    EXPECT_TRUE(ref);
    TickFrames(2, 0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : engine::Component {
        bool done = false;
        void Update() override {
            // Without this flag a new object would be spawned in every frame.
            if (done) return;
            done = true;
            AddRecorder(engine::GameObject::Create("late"), "late");
        }
    };
    engine::GameObject::Create("s")->AddComponent<Spawner>();
    Tick();
    // Awake and OnEnable ran within the spawner's Update, under the default label. Start, Update
    // and LateUpdate are held back until the next frame, although this one was still running.
    EXPECT_EQ(Take(), (V{"r.Awake", "r.OnEnable"}));
    Tick();
    EXPECT_EQ(Take(), (V{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyDuringUpdateOfAnotherIsSafe) {
    struct Killer : engine::Component {
        // A Ref and not a raw pointer, because Update runs again after the victim is gone.
        engine::Ref<engine::GameObject> victim;
        void Update() override { engine::Object::DestroyImmediate(victim.get()); }
    };
    // Created before the victim, so that its Update comes first and removes an object still due
    // for its own in the same frame.
    auto* killer = engine::GameObject::Create("k")->AddComponent<Killer>();
    auto* victim = engine::GameObject::Create("v");
    AddRecorder(victim, "v");
    killer->victim = victim;
    Tick();
    auto events = Take();
    EXPECT_EQ(std::count(events.begin(), events.end(), "v.Update"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "v.OnDestroy"), 1);
    // The victim is already dead here and Update asks for its destruction again through the empty
    // Ref, which the loop has to survive.
    Tick();
}

TEST_F(LifecycleTest, ApplicationNoticesReachActiveComponents) {
    AddRecorder(engine::GameObject::Create("a"), "a");
    auto* off = engine::GameObject::Create("b");
    AddRecorder(off, "b");
    // Deactivated after being recorded, so "b" is awake but inactive and must be missing from the
    // notices below.
    off->SetActive(false);
    Take();
    engine::Application::NotifyPause(true);
    engine::Application::NotifyPause(false);
    engine::Application::NotifyFocus(false);
    EXPECT_EQ(Take(), (V{"a.Pause", "a.Resume", "a.Blur"}));
}

TEST_F(LifecycleTest, ThrowingHookIsLoggedAndLoopGoesOn) {
    struct Thrower : engine::Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    // Added ahead of the recorder, so the exception comes before "a" has had its Update, which
    // must still run in that frame.
    engine::GameObject::Create("t")->AddComponent<Thrower>();
    AddRecorder(engine::GameObject::Create("a"), "a");
    Tick();
    EXPECT_TRUE(log.Contains("boom"));
    auto events = Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "a.Update"), events.end());
}

}  // namespace
