// Object pools: FIFO reuse, double and foreign returns, objects destroyed from outside, the
// delayed release and its pause with the battle presentation, idle collection.
#include <gtest/gtest.h>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "resources/GameObjectPool.h"
#include "resources/PoolCtrl.h"
#include "resources/PoolModule.h"
#include "resources/ResourcesLinks.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::GameObjectPool;

// The nested braces build an array with one object in it, so every instance gets exactly one
// child. The test on activating children relies on that child.
std::shared_ptr<engine::Template> MakeTemplate(const std::string& name) {
    return std::make_shared<engine::Template>(name,
                                              nlohmann::json{{"name", name}, {"children", {{{"name", "Child"}}}}});
}

// Replaces the global links with ones that read and write the fixture's own fields, so a test can
// pause the battle by setting a bool and look up which scripts were run.
class PoolTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::ResourcesLinks::Get() = qv::ResourcesLinks();
        qv::ResourcesLinks::Get().isBattlePaused = [this] { return battlePaused; };
        qv::ResourcesLinks::Get().doString = [this](const std::string& s) { scripts.push_back(s); };
        root = engine::GameObject::Create("Root");
    }
    void TearDown() override {
        // The links hold lambdas that capture this fixture. They are replaced here so that none is
        // left pointing to it once the test is over.
        qv::ResourcesLinks::Get() = qv::ResourcesLinks();
        EngineTest::TearDown();
    }
    GameObjectPool MakePool(int count, bool activateChildren = false) {
        return GameObjectPool("Item", MakeTemplate("Item"), count, nullptr, activateChildren, root, false);
    }
    engine::GameObject* root = nullptr;
    bool battlePaused = false;
    std::vector<std::string> scripts;
};

TEST_F(PoolTest, ReusesIdleObjectsFirstInFirstOutAtTheNewPose) {
    // A count of 0 means no idle objects at the start, so the first two spawns have to create
    // theirs.
    GameObjectPool pool = MakePool(0);
    auto* a = pool.Spawn({1, 2, 3}, glm::quat(1, 0, 0, 0));
    auto* b = pool.Spawn({0, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ParentObject(), root);
    a->transform()->SetLocalScale(glm::vec3(2));
    EXPECT_TRUE(pool.UnSpawn(a));
    EXPECT_TRUE(pool.UnSpawn(b));
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.GetActiveCount(), 0);
    auto* first = pool.Spawn({5, 0, 0}, glm::quat(1, 0, 0, 0));
    // "a" was returned before "b" and therefore comes out first. A stack would hand out "b" here.
    EXPECT_EQ(first, a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(a->transform()->position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(a->transform()->localScale(), glm::vec3(2));  // scale is what it had
    EXPECT_EQ(pool.Spawn({}, glm::quat(1, 0, 0, 0)), b);
    // Four spawns were served by two objects, so nothing was created after the returns.
    EXPECT_EQ(pool.GetAllCount(), 2);
}

TEST_F(PoolTest, DoubleReturnIsRefusedOnceAndLeavesOneEntry) {
    GameObjectPool pool = MakePool(0);
    auto* a = pool.Spawn({}, glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(pool.UnSpawn(a));
    EXPECT_FALSE(pool.UnSpawn(a));
    EXPECT_EQ(log.Count("Object has UnSpawn!Item"), 1u);
    EXPECT_EQ(scripts, std::vector<std::string>{"Debug.LogError(debug.traceback())"});
    // A second entry for the same object would let two later spawns hand it to two owners at once.
    EXPECT_EQ(pool.GetAvailableCount(), 1);
}

TEST_F(PoolTest, ObjectOfAnotherPoolIsRefused) {
    GameObjectPool mine = MakePool(0);
    // Both pools share the parent object, so belonging has to be decided by the pool's own records
    // and not by the hierarchy.
    GameObjectPool other("Other", MakeTemplate("Other"), 0, nullptr, false, root, false);
    auto* stranger = other.Spawn({}, glm::quat(1, 0, 0, 0));
    EXPECT_FALSE(mine.UnSpawn(stranger));
    EXPECT_TRUE(log.Contains("is not an object of the pool Item"));
    EXPECT_EQ(mine.GetAvailableCount(), 0);
    // A refusal leaves the object as it was: still active and in use by its real pool.
    EXPECT_TRUE(stranger->activeSelf());
}

TEST_F(PoolTest, SpawnSkipsIdleObjectsDestroyedFromOutside) {
    GameObjectPool pool = MakePool(2);
    // A copy of the list, so its pointers can still be compared after Spawn has changed the pool.
    auto idle = pool.GetUnspawnObjects();
    engine::Object::DestroyImmediate(idle[0]);
    auto* got = pool.Spawn({}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(got, idle[1]);
    engine::Object::DestroyImmediate(got);
    auto* fresh = pool.Spawn({}, glm::quat(1, 0, 0, 0));
    ASSERT_NE(fresh, nullptr);
    // Two objects from the start plus the fresh one. Those destroyed from outside are still
    // counted at this point.
    EXPECT_EQ(pool.GetAllCount(), 3);
    // Meets the destroyed object among the active ones, logs it and carries on, so the fresh
    // object still gets back and is the one available.
    pool.UnSpawnAll();
    EXPECT_TRUE(log.Contains("[UnSpawnAll]error:Item"));
    EXPECT_EQ(pool.GetAvailableCount(), 1);
}

TEST_F(PoolTest, ActivatingChildrenIsAChoice) {
    for (bool children : {false, true}) {
        GameObjectPool pool = MakePool(1, children);
        auto* object = pool.GetUnspawnObjects().front();
        // Switched off while its parent is idle, so whether it is on after Spawn depends on the
        // pool's flag alone.
        object->ChildObjects().front()->SetActive(false);
        pool.Spawn({}, glm::quat(1, 0, 0, 0));
        EXPECT_EQ(object->ChildObjects().front()->activeSelf(), children);
        pool.UnSpawn(object);
        EXPECT_EQ(object->ChildObjects().front()->activeSelf(), children);  // deactivation leaves children
    }
}

TEST_F(PoolTest, PrePopulateAndUnSpawnAllLeaveHandDeactivatedObjectsOut) {
    GameObjectPool pool = MakePool(0);
    pool.PrePopulate(3);
    EXPECT_EQ(pool.GetAvailableCount(), 3);
    auto* a = pool.Spawn({}, glm::quat(1, 0, 0, 0));
    auto* b = pool.Spawn({}, glm::quat(1, 0, 0, 0));
    // Switched off by hand and not returned: the pool still regards it as handed out.
    b->SetActive(false);
    pool.UnSpawnAll();
    EXPECT_FALSE(a->activeSelf());
    // One object that was never spawned plus "a". The hand-deactivated "b" stays out and is the
    // single active one counted below.
    EXPECT_EQ(pool.GetAvailableCount(), 2);
    EXPECT_EQ(pool.GetActiveCount(), 1);
    // Takes the objects still handed out as well, so "b" goes too and the total falls to 0.
    pool.ClearAll(true);
    EXPECT_EQ(pool.GetAllCount(), 0);
}

TEST_F(PoolTest, DelayedReleaseCountsFrameTimeAndStandsStillWhilePaused) {
    qv::PoolModule module;
    auto* object = module.CreateObject("Item", MakeTemplate("Item"), false, {3, 3, 3}, glm::quat(1, 0, 0, 0), nullptr);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->ParentObject()->name(), "PoolRoot");
    auto* ctrl = object->GetComponent<qv::PoolCtrl>();
    ASSERT_NE(ctrl, nullptr);
    // Release works only between Initialize and the end of the release. The second Release at the
    // end of the test finds the state cleared and logs an error.
    ctrl->Initialize(true);
    object->transform()->SetLocalScale(glm::vec3(4));
    ctrl->Release(2.0f);
    battlePaused = true;
    // 300 frames of 0.1 s are 30 s, far beyond the delay of 2 s, but the countdown must not move
    // while the battle is paused.
    TickFrames(300, 0.1);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_FLOAT_EQ(ctrl->ReleaseCountdown(), 2.0f);
    battlePaused = false;
    // 19 frames make 1.9 s, just short of the delay. The two frames after that reach 2.1 s, which
    // leaves room for the rounding of the summed 0.1 steps.
    TickFrames(19, 0.1);
    EXPECT_TRUE(object->activeSelf());
    TickFrames(2, 0.1);
    EXPECT_FALSE(object->activeSelf());
    // This route resets scale and position, unlike a plain UnSpawn on the pool, after which the
    // old scale is kept.
    EXPECT_EQ(object->transform()->localScale(), glm::vec3(1));
    EXPECT_EQ(object->transform()->position(), glm::vec3(0));
    EXPECT_FALSE(ctrl->IsInitialized());
    ctrl->Release();
    EXPECT_TRUE(log.Contains("Release error!Item"));
}

TEST_F(PoolTest, ReleaseWithoutDelegateOrAtZeroDelay) {
    auto* object = engine::GameObject::Create("Loose");
    auto* ctrl = object->AddComponent<qv::PoolCtrl>();
    ctrl->Initialize(false);
    // A delay of 0 releases within the call. With no delegate set it logs that and still ends the
    // initialized state.
    ctrl->Release(0.0f);
    EXPECT_TRUE(log.Contains("m_kReleaseFunc == null"));
    EXPECT_FALSE(ctrl->IsInitialized());
    int released = 0;
    ctrl->SetReleaseFunc([&](engine::GameObject*) { return ++released, true; });
    ctrl->Initialize(false);
    // A negative delay means no release: 100 frames of 0.1 s pass and the delegate is not called.
    ctrl->Release(-1.0f);
    TickFrames(100, 0.1);
    EXPECT_EQ(released, 0);
}

TEST_F(PoolTest, CreatePoolKeepsAnExistingPoolAndCollectionSparesUsedOnes) {
    qv::PoolModule module;
    auto* p = module.CreatePool("A", MakeTemplate("A"), 1, false, root, nullptr);
    // For a name that exists, the template, count and flag passed here are ignored and the
    // existing pool is returned with its one object.
    EXPECT_EQ(module.CreatePool("A", MakeTemplate("B"), 5, true, root, nullptr), p);
    EXPECT_EQ(p->GetAllCount(), 1);
    EXPECT_EQ(module.CreatePool("NoTemplate", nullptr, 1, false, root, nullptr), nullptr);
    EXPECT_TRUE(log.Contains("ResourceManager.Load:null == kPrefab : NoTemplate"));
    for (int i = 0; i < 6; ++i) module.CreatePool("P" + std::to_string(i), MakeTemplate("P"), 1, false, root, nullptr);
    module.GetPool("P0")->Spawn({}, glm::quat(1, 0, 0, 0));
    TickFrames(2);
    module.GCNow();  // 7 pools, 5 kept: two idle ones go, the used one stays
    EXPECT_EQ(module.GetPools().size(), 5u);
    EXPECT_TRUE(module.CheckPoolExist("P0"));
    module.OnUpdate();  // periodic collection is off by default
    EXPECT_EQ(module.GetPools().size(), 5u);
}

TEST_F(PoolTest, APoolSharedByTwoHoldersLivesUntilTheLastGivesItsUseBack) {
    qv::PoolModule module;
    auto* pool = module.CreatePool("Shared", MakeTemplate("Shared"), 1, false, root, nullptr);
    ASSERT_EQ(module.CreatePool("Shared", nullptr, 1, false, root, nullptr), pool);
    EXPECT_EQ(module.UseCount("Shared"), 2);
    // A Ref turns empty when its object is destroyed, so it can be tested after the pool is gone,
    // where a raw pointer would dangle.
    engine::Ref<engine::GameObject> held(pool->Spawn({}, glm::quat(1, 0, 0, 0)));
    // Two CreatePool calls made two uses. The first release only lowers the count, and the second
    // removes the pool together with the spawned object.
    module.ReleasePool(true, "Shared");
    EXPECT_TRUE(module.CheckPoolExist("Shared"));
    EXPECT_TRUE(held);
    module.ReleasePool(true, "Shared");
    EXPECT_FALSE(module.CheckPoolExist("Shared"));
    EXPECT_FALSE(held);
    EXPECT_EQ(module.UseCount("Shared"), 0);
    module.ReleasePool(true, "Shared");  // nothing left to give back
    // A name cleared outright starts counting afresh.
    module.CreatePool("Shared", MakeTemplate("Shared"), 0, false, root, nullptr);
    module.CreatePool("Shared", nullptr, 0, false, root, nullptr);
    // Clears the pool although two uses are open, and drops the count with it: the next creation
    // gives 1, not 3.
    module.Clear(true, "Shared");
    module.CreatePool("Shared", MakeTemplate("Shared"), 0, false, root, nullptr);
    EXPECT_EQ(module.UseCount("Shared"), 1);
}

TEST_F(PoolTest, PendingCallbacksJoinAndRunOnce) {
    qv::PoolModule module;
    int a = 0, b = 0;
    // True tells the caller that it is the first to wait for this name. Later ones get false and
    // merely join.
    EXPECT_TRUE(module.AddPendingCallback("X", [&](GameObjectPool*) { ++a; }));
    EXPECT_FALSE(module.AddPendingCallback("X", [&](GameObjectPool*) { ++b; }));
    // A null callback may join while others are waiting, and the invocation below has to cope with
    // it.
    EXPECT_FALSE(module.AddPendingCallback("X", nullptr));
    module.InvokePendingCallback("X", nullptr);
    // The list was emptied by the first invocation, so both counters stay at 1.
    module.InvokePendingCallback("X", nullptr);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
}

}  // namespace
