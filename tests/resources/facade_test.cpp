// The resource manager facade: reference counts, request ids, cancellation, the start-up
// request while it runs, configuration reads and the bundle version.
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/scene/SceneManager.h"
#include "foundation/DebugLog.h"
#include "resources/BundleLoadManager.h"
#include "resources/LoadedAB.h"
#include "resources/PoolModule.h"
#include "resources/ResourceManager.h"
#include "tests/resources/BundleFixture.h"

namespace {

using qv::AssetBundleModule;
using qv::ResourceManager;

// Starts the resource manager afresh on the fixture package for each test. The tests then make
// requests through its static methods, run frames with Settle, and compare two records: the
// manager's own counts in PreloadDict and the bundles that are really held in LoadedBundles.
class FacadeTest : public qvtest::BundleTest {
protected:
    void SetUp() override {
        BundleTest::SetUp();
        // Comes before GetInst so that the counts and request ids of an earlier test don't carry
        // over.
        ResourceManager::Reset();
        manager = ResourceManager::GetInst();
        bool ready = false;
        manager->LoadResource([&] { ready = true; });
        // The start-up spreads over frames, so it has to be ticked through. The limit of 60 turns
        // a start that never ends into a failed assertion instead of a hang.
        for (int i = 0; i < 60 && !ready; ++i) Tick();
        ASSERT_TRUE(ready);
        // Drops the start-up messages, so the log checks in the tests see only what the test
        // itself caused.
        log.Clear();
    }
    bool Loaded(const std::string& bundle) { return AssetBundleModule::LoadedBundles().count(bundle) > 0; }
    ResourceManager* manager = nullptr;
};

TEST_F(FacadeTest, LoadResourceAnswersAtOnceWhenUpAndCallsEveryWaiterOfARunningStart) {
    int calls = 0;
    manager->LoadResource([&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // The log was cleared at the end of SetUp, so this message comes from the call just made,
    // although the system was already up.
    EXPECT_TRUE(log.Contains("[ResMgr] Init ab system."));

    // A fresh start with two requests while it runs: both are called back when it ends.
    manager->SetResourceLoadOk(false);
    // Counts both callbacks together, so 2 means that the second request joined the running start
    // without replacing the first one's callback.
    int waiting = 0;
    manager->LoadResource([&] { ++waiting; });
    manager->LoadResource([&] { ++waiting; });
    EXPECT_TRUE(manager->ResourceLoading());
    for (int i = 0; i < 60 && waiting < 2; ++i) Tick();
    EXPECT_EQ(waiting, 2);
    EXPECT_TRUE(manager->ResourceLoadOk());
    EXPECT_FALSE(manager->ResourceLoading());
}

// Plain and pool requests draw from the same counter, and asking for Top_Item again gets a new id
// instead of the old one.
TEST_F(FacadeTest, RequestIdsShareOneSequenceFromOneAfterEachReset) {
    EXPECT_EQ(ResourceManager::LoadPrefabAsync("Top_Item", nullptr), 1);
    EXPECT_EQ(ResourceManager::LoadPrefabAsyncAndCreatePool("Mid_Item", nullptr), 2);
    EXPECT_EQ(ResourceManager::LoadPrefabAsync("Top_Item", nullptr), 3);
    ResourceManager::Reset();
    EXPECT_EQ(ResourceManager::LoadPrefabAsync("Top_Item", nullptr), 1);
}

TEST_F(FacadeTest, CountedTemplateGivesItsBundleBackOnTheLastRelease) {
    std::shared_ptr<engine::Template> got;
    ResourceManager::LoadPrefabAsync("Hero", [&](std::shared_ptr<engine::Template> t) { got = t; });
    // Asked for before the first load has ended. The count follows the requests, so it reaches 2
    // even though this one has no callback.
    ResourceManager::LoadPrefabAsync("Hero", nullptr);
    Settle();
    ASSERT_TRUE(got);
    EXPECT_EQ(ResourceManager::PreloadDict().at("Hero").count, 2);
    ResourceManager::ReleaseResource("Hero");
    EXPECT_EQ(ResourceManager::PreloadDict().at("Hero").count, 1);
    EXPECT_TRUE(Loaded("hero.vanta3d"));
    ResourceManager::ReleaseResource("Hero");
    // At zero the entry is erased, not kept with a count of 0.
    EXPECT_FALSE(ResourceManager::PreloadDict().count("Hero"));
    // Both loads held the bundle; the last release gives both holds back.
    EXPECT_FALSE(Loaded("hero.vanta3d"));
    // The test never asks for this bundle by name; the check shows that nothing else from the load
    // stays behind once hero.vanta3d goes.
    EXPECT_FALSE(Loaded("mid.vanta3d"));
}

TEST_F(FacadeTest, PanelsAreNotCountedAndReleaseThroughTheTemplateTable) {
    ResourceManager::LoadPrefabAsync("UI_Shop_Panel", nullptr);
    Settle();
    // With no entry in PreloadDict there is no count to lower, so the release has to find
    // top.vanta3d from the panel's name.
    EXPECT_TRUE(ResourceManager::PreloadDict().empty());
    ASSERT_TRUE(Loaded("top.vanta3d"));
    ResourceManager::ReleaseResource("UI_Shop_Panel");
    EXPECT_FALSE(Loaded("top.vanta3d"));
    // Without this message the release did not end in the branch for unknown names, which an empty
    // PreloadDict could otherwise lead to.
    EXPECT_FALSE(log.Contains("[ReleaseResource]not preload this assetbundle"));
}

TEST_F(FacadeTest, ReleaseOfANameNeverLoadedIsLoggedWithTheScriptStack) {
    ResourceManager::ReleaseResource("Nothing");
    EXPECT_TRUE(log.Contains("[ReleaseResource]not preload this assetbundle:Nothing"));
    // The fixture's doString link only records the text, so this shows the command that was sent
    // and runs no script.
    EXPECT_EQ(scripts.back(), "Debug.LogWarning(debug.traceback())");
}

TEST_F(FacadeTest, CancelledRequestIsNeverCalledAndGivesItsHoldBack) {
    bool called = false;
    int32_t id = ResourceManager::LoadPrefabAsync("Hero", [&](std::shared_ptr<engine::Template>) { called = true; });
    EXPECT_TRUE(ResourceManager::IsPending(id));
    // Comes before any frame has run, so the request is still on its way. The load goes on to its
    // end all the same, and only then is its hold returned, hence the Settle before the checks.
    ResourceManager::CloseCallBack(id);
    EXPECT_FALSE(ResourceManager::IsPending(id));
    Settle();
    EXPECT_FALSE(called);
    // The entry outlives the hold: the name still counts 1 although its bundle is gone, so a
    // ReleaseResource is still needed to remove it.
    EXPECT_EQ(ResourceManager::PreloadDict().at("Hero").count, 1);  // counts are not changed
    EXPECT_FALSE(Loaded("hero.vanta3d"));                           // the load's root hold went back
}

// Ids start again after a reset, so the old Top_Item request and the new Mid_Item request both
// have id 1. If completions were matched by id alone, the end of the first load would call the
// second request's callback, or use it up.
TEST_F(FacadeTest, ACompletionFromBeforeAResetReachesNoNewerRequest) {
    bool oldCalled = false, newCalled = false;
    ResourceManager::LoadPrefabAsync("Top_Item", [&](std::shared_ptr<engine::Template>) { oldCalled = true; });
    ResourceManager::Reset();
    int32_t id =
        ResourceManager::LoadPrefabAsync("Mid_Item", [&](std::shared_ptr<engine::Template>) { newCalled = true; });
    EXPECT_EQ(id, 1);
    Settle();
    EXPECT_FALSE(oldCalled);
    EXPECT_TRUE(newCalled);
}

TEST_F(FacadeTest, PoolRequestMakesThePoolAndTheLastReleaseClearsIt) {
    qv::GameObjectPool* pool = nullptr;
    ResourceManager::LoadPrefabAsyncAndCreatePool("Hero", [&](qv::GameObjectPool* p) { pool = p; });
    Settle();
    ASSERT_NE(pool, nullptr);
    // The pool starts with one object already made from the template.
    EXPECT_EQ(pool->GetAllCount(), 1);
    EXPECT_EQ(pool->GetAllObjects().front()->ParentObject()->name(), "SkillRoot");  // OTHER uses the skill root
    EXPECT_TRUE(qv::PoolModule::Get()->CheckPoolExist("Hero"));
    EXPECT_TRUE(ResourceManager::PreloadDict().at("Hero").isPool);
    // There are two separate holds, one from the load and one from the pool itself. Clearing the
    // pool must return both, or the bundle would stay loaded.
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("hero.vanta3d")->DependenciesBy,
              (std::vector<std::string>{AssetBundleModule::RootReference, "_Pool"}));
    // The second name has no pool; it must be passed over without stopping the clearing of the
    // first.
    ResourceManager::ClearPoolByList({"Hero", "NotAPool"});
    EXPECT_FALSE(qv::PoolModule::Get()->CheckPoolExist("Hero"));
    EXPECT_FALSE(Loaded("hero.vanta3d"));
}

TEST_F(FacadeTest, ActorRequestSpawnsAScaledFacingModel) {
    qv::PoolCtrl* actor = nullptr;
    // The expected values below show how the arguments are used: 3, 0, 4 is the position, the
    // following 0 and 1 are the x and z of the facing direction, and 150 is a scale in percent,
    // giving 1.5.
    ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(1, 2, 3, 0, 4, 0, 1, "Hero", 150,
                                                       [&](qv::PoolCtrl* c) { actor = c; });
    Settle();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->IsInitialized());
    EXPECT_EQ(actor->transform()->localScale(), glm::vec3(1.5f));
    EXPECT_EQ(actor->transform()->position(), glm::vec3(3, 0, 4));
    glm::vec3 forward = actor->transform()->forward();
    // Compared with a tolerance because the direction comes back through a rotation and need not
    // be exactly 1.
    EXPECT_NEAR(forward.z, 1.0f, 1e-5);
    EXPECT_EQ(actor->gameObject()->ParentObject()->name(), "ActorRoot");
    actor->Release();
    // Release switches the object off but doesn't destroy it, so it can still be asked here.
    EXPECT_FALSE(actor->gameObject()->activeSelf());
}

// Every request kind takes one bundle hold and its last release gives back one, so another
// holder of the same bundle keeps it; a cancelled request gives back only what it took.
TEST_F(FacadeTest, EachRequestKindGivesBackTheOneHoldItTook) {
    using Request = std::function<int32_t()>;
    struct Case {
        const char* kind;
        Request request;
        bool cancel;
    };
    const Request prefab = [] { return ResourceManager::LoadPrefabAsync("Hero", nullptr); };
    const Request pool = [] { return ResourceManager::LoadPrefabAsyncAndCreatePool("Hero", nullptr); };
    const Request actor = [] {
        return ResourceManager::LoadPrefabAsyncAndCreateActorCtrl(1, 2, 0, 0, 0, 0, 1, "Hero", 100, nullptr);
    };
    const Request list = [] {
        ResourceManager::PreloadPrefabListAsync({{"Hero", qv::PoolRootType::ACTOR}}, nullptr);
        // A list request returns no id, so 0 stands in for one. That is also why the table has no
        // cancelled "list" case.
        return 0;
    };
    const Case cases[] = {{"prefab", prefab, false}, {"pool", pool, false},   {"actor", actor, false},
                          {"list", list, false},     {"prefab", prefab, true}, {"pool", pool, true},
                          {"actor", actor, true}};
    AssetBundleModule* bundles = AssetBundleModule::GetInst();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.cancel ? " cancelled" : ""));
        // Goes straight to the bundle module, so it takes a hold that PreloadDict knows nothing
        // about. Releasing through the manager must leave this one alone.
        bundles->LoadPrefabAsync("Hero", nullptr, "");  // another holder of the same bundle
        int32_t id = c.request();
        if (c.cancel) ResourceManager::CloseCallBack(id);
        Settle();
        // For a cancelled request the hold went back during Settle, so this call may only drop the
        // count. Holds run 1, 2, 1, 1; for a request that wasn't cancelled they run 1, 2, 2, 1.
        // Giving back one more would unload the other holder's bundle.
        ResourceManager::ReleaseResource("Hero");
        EXPECT_FALSE(ResourceManager::PreloadDict().count("Hero"));
        EXPECT_TRUE(Loaded("hero.vanta3d"));  // the other holder still has it
        bundles->ReleaseResource("Hero", "", true);
        EXPECT_FALSE(Loaded("hero.vanta3d"));  // and no hold was left behind
        // Lets anything still loading end, so the next case starts from the same state.
        Settle();
    }
}

TEST_F(FacadeTest, UnknownTemplateNeverCompletesAndIsLogged) {
    bool called = false;
    int32_t id = ResourceManager::LoadPrefabAsync("Unknown", [&](std::shared_ptr<engine::Template>) { called = true; });
    Settle();
    EXPECT_FALSE(called);
    // The request stays pending for good: its callback gets neither a template nor null, so a
    // caller that waits for an answer would wait forever.
    EXPECT_TRUE(ResourceManager::IsPending(id));
    EXPECT_TRUE(log.Contains("[LoadPrefabAsync]no this prefab:Unknown"));
}

TEST_F(FacadeTest, ConfigurationAndScriptFilesComeFromTheTextBundles) {
    EXPECT_EQ(ResourceManager::LoadConfig("normal/Normal"), "{\"n\": 1}\n");
    EXPECT_TRUE(ResourceManager::LoadMultiLngConfigBytes("proto/Proto"));
    // The message is written only while debug logging is on, so it is required only then.
    EXPECT_TRUE(log.Contains("LoadMultiLngConfigBytes:proto/Proto") || !qv::DebugLog::IsEnable());
    EXPECT_EQ(ResourceManager::LoadMultiVersionConfig("client/Missing"), std::nullopt);
    EXPECT_TRUE(log.Contains("LoadMultiVersionConfigBytes找不到配置：client/Missing"));
    EXPECT_EQ(ResourceManager::GetConfigFileMD5("normal/Normal").size(), 32u);
    auto main = ResourceManager::LoadLuaFile("Main");
    ASSERT_TRUE(main);
    EXPECT_EQ(std::string(main->begin(), main->end()), "return \"main\"\n");
    // Set after Main has been read, so Main is found with the default answer and Base/Game_C with
    // the 64-bit one. The fixture puts the links back afterwards.
    qv::ResourcesLinks::Get().luaIs64 = [] { return true; };
    auto game = ResourceManager::LoadLuaFile("Base/Game_C");
    ASSERT_TRUE(game);
    EXPECT_EQ(std::string(game->begin(), game->end()), "return \"game_c\"\n");
    EXPECT_TRUE(AssetBundleModule::GetInst()->LoadTextAsset("Config/client/PrefabDict.json", ".json", ""));
    EXPECT_EQ(AssetBundleModule::GetInst()->LoadTextAsset("/x", ".lua", ""), nullptr);
}

TEST_F(FacadeTest, SoundEffectsAndSpritesByTheirTypedRequests) {
    auto clip = AssetBundleModule::GetInst()->LoadSE("202");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.1f);
    // Stands in for the UI table with one row for each outcome: id 7 names a bundle and a sprite,
    // id 8 has an empty sprite name, and id 9 has no row at all.
    qv::ResourcesLinks::Get().getUIConfigRow = [](int type, int id) -> std::optional<qv::UIABConfigRow> {
        if (type == 3 && id == 7) return qv::UIABConfigRow{"Atlas", "Icon_C", "UIOther"};
        if (type == 3 && id == 8) return qv::UIABConfigRow{"atlas", "", "UIOther"};
        return std::nullopt;
    };
    std::shared_ptr<engine::Sprite> sprite;
    AssetBundleModule::GetInst()->LoadSprite(
        3, 7, [&](std::shared_ptr<engine::Sprite> s) { sprite = s; }, true);
    Settle();
    ASSERT_TRUE(sprite);
    // The row says "Atlas" with a capital, but the bundle is found under its lower-case name.
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("atlas.vanta3d")->Type,
              qv::LoadedABType::RELEASE_ROOT_ON_CHANGE_SCENE);
    bool emptyCalled = false;
    AssetBundleModule::GetInst()->LoadSprite(
        3, 8, [&](std::shared_ptr<engine::Sprite> s) { emptyCalled = !s; }, true);
    // Checked before any frame has run: with an empty sprite name the callback is called with null
    // from inside LoadSprite itself.
    EXPECT_TRUE(emptyCalled);
    EXPECT_TRUE(log.Contains("NULL>>BundleName:atlas.vanta3d,AssetName:,Type:UIOther,Id:8"));
    bool never = true;
    AssetBundleModule::GetInst()->LoadSprite(
        3, 9, [&](std::shared_ptr<engine::Sprite>) { never = false; }, true);
    Settle();
    // Without a row the callback is not called at all, unlike the empty name above, which still
    // gets an answer.
    EXPECT_TRUE(never);
}

TEST_F(FacadeTest, SceneBundleAndMusicByTheirTypedRequests) {
    bool sceneReady = false;
    AssetBundleModule::GetInst()->LoadSceneAsync("Scene_Arena", [&] { sceneReady = true; });
    Settle();
    ASSERT_TRUE(sceneReady);
    // Needs the bundle to be loaded first, as that is where the scene comes from. The scene goes
    // by "Arena" here, without the prefix of the bundle request.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Arena"));
    EXPECT_NE(engine::GameObject::Find("ArenaLight"), nullptr);
    AssetBundleModule::GetInst()->ReleaseResource("Scene_Arena", "", false);
    EXPECT_FALSE(Loaded("scene_arena.vanta3d"));  // a scene bundle goes with its last holder

    std::shared_ptr<engine::AudioClip> clip;
    // Kept apart from `clip` so that a callback that never came can be told from one that came
    // with null.
    bool called = false;
    AssetBundleModule::GetInst()->LoadBGM("BGM_Town", [&](std::shared_ptr<engine::AudioClip> c) {
        called = true;
        clip = c;
    });
    Settle();
    EXPECT_TRUE(called);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    EXPECT_EQ(AssetBundleModule::LoadedBundles().at("bgm_town.vanta3d")->Type, qv::LoadedABType::UNLOAD_BY_DEPENDENCES);
}

TEST_F(FacadeTest, BundleVersionGivesItsFourthPart) {
    struct Case {
        // The first text ends in a line break that must not reach the result. Three parts have no
        // fourth, and an empty file has none at all, so both give "0".
        std::string text, last;
    } cases[] = {{"1.2.3.45\n", "45"}, {"1.2.3", "0"}, {"", "0"}};
    for (const auto& c : cases) {
        engine::Files::CreateDirectories(engine::Resources::Root());
        engine::Files::WriteFileAtomic(engine::Resources::Root() + "BundleVer.txt", std::string_view(c.text));
        // Resources and runtime are set up again after each write so that the text just written is
        // read, not one held from the turn before. The package path is set again after Initialize.
        engine::Resources::Clear();
        engine::Runtime::Initialize();
        engine::Application::SetPackagePath(tempDir + "/package");
        EXPECT_EQ(ResourceManager::GetResourceSaveLastVersion(), c.last) << c.text;
    }
}

}  // namespace
