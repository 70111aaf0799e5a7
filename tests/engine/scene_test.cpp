/*
 * Checks how scenes are loaded, activated and unloaded, using small JSON scene files that the
 * fixture writes under the data path before each test. Asynchronous operations move only when the
 * engine ticks, so tests check the state between ticks, while LoadScene and UnloadScene finish
 * inside the call. Handlers registered by the fixture turn load and unload events into strings in
 * one list, which also shows their order. Destroyed objects are noticed through Ref, which tests
 * false once its object is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/EngineTest.h"

namespace {

// Supplies two good scenes and a damaged one, and starts each test with an empty event list.
class SceneTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::filesystem::create_directories(engine::Application::dataPath() + "/Scenes");
        Write("Town", R"({"roots": [{"name": "TownRoot", "children": [{"name": "Npc"}]}]})");
        Write("Home", R"({"roots": [{"name": "HomeRoot"}]})");
        // Cut off after the opening bracket, so the file exists but can't be parsed. That is a
        // different failure from a scene with no file.
        Write("Broken", R"({"roots": [)");
        loadedId = engine::SceneManager::AddSceneLoaded(
            [this](engine::Scene s, engine::LoadSceneMode) { events.push_back("loaded:" + s.name()); });
        // Records the handle, which can still be read from a Scene value after its scene is gone.
        unloadedId = engine::SceneManager::AddSceneUnloaded(
            [this](engine::Scene s) { events.push_back("unloaded:" + std::to_string(s.handle())); });
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before any load looks for it.
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(engine::Application::dataPath() + "/Scenes/" + name + ".json") << text;
    }
    std::vector<std::string> events;
    int loadedId = 0, unloadedId = 0;
};

// The load takes two ticks. The first brings progress to 0.9, where the scene is ready but not
// activated; the second activates it, creates the objects and raises the event.
TEST_F(SceneTest, AsyncAdditiveLoadNeverCompletesInsideTheCall) {
    auto op = engine::SceneManager::LoadSceneAsync("Town", engine::LoadSceneMode::Additive);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine::GameObject::Find("TownRoot"), nullptr);
    Tick();
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed);
    EXPECT_NE(engine::GameObject::Find("TownRoot/Npc"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded:Town"}));
    EXPECT_EQ(engine::SceneManager::sceneCount(), 2);  // the initial scene and Town
}

// With activation forbidden, the operation waits at 0.9 however many frames pass, five here. Once
// allowed, a single tick finishes it.
TEST_F(SceneTest, ActivationWaitsForPermission) {
    auto op = engine::SceneManager::LoadSceneAsync("Town", engine::LoadSceneMode::Additive);
    op->allowSceneActivation = false;
    TickFrames(5);
    EXPECT_FALSE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    op->allowSceneActivation = true;
    Tick();
    EXPECT_TRUE(op->isDone());
}

TEST_F(SceneTest, UnloadDestroysRootsAndRaisesEvent) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Town", engine::LoadSceneMode::Additive));
    auto town = engine::SceneManager::GetSceneByName("Town");
    // A plain pointer would dangle after the unload; the Ref can be tested instead.
    engine::Ref<engine::GameObject> root(engine::GameObject::Find("TownRoot"));
    ASSERT_TRUE(root);
    auto op = engine::SceneManager::UnloadSceneAsync(town);
    ASSERT_NE(op, nullptr);
    Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(root);
    EXPECT_FALSE(town.IsValid());
    // The scene value is no longer valid here, yet its handle must still match the one the event
    // reported.
    EXPECT_EQ(events.back(), "unloaded:" + std::to_string(town.handle()));
}

// Unlike the asynchronous form, no tick comes between the unload and the checks.
TEST_F(SceneTest, ImmediateUnloadDestroysRootsInsideTheCall) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Town", engine::LoadSceneMode::Additive));
    engine::Ref<engine::GameObject> root(engine::GameObject::Find("TownRoot"));
    EXPECT_TRUE(engine::SceneManager::UnloadScene("Town"));
    EXPECT_FALSE(root);
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("Town").IsValid());
    // Searching from position 0 only makes this a prefix test: it yields 0 when the text starts
    // with the word and npos otherwise.
    EXPECT_EQ(events.back().rfind("unloaded:", 0), 0u);
    // Nothing of that name, and the last scene, are refused with a message.
    EXPECT_FALSE(engine::SceneManager::UnloadScene("Town"));
    EXPECT_TRUE(log.Contains("[SceneManager] Unload failed: scene 'Town' is not loaded"));
    // With Town gone, the initial scene is the only one left. Its name is read from the manager so
    // that the test doesn't depend on what it is called.
    const std::string last = engine::SceneManager::GetActiveScene().name();
    EXPECT_FALSE(engine::SceneManager::UnloadScene(last));
    EXPECT_TRUE(engine::SceneManager::GetActiveScene().IsValid());
}

// No mode is passed, so the load replaces what was there. The kept object survives because it was
// moved to a separate scene that the load leaves alone.
TEST_F(SceneTest, SingleLoadKeepsOnlyDontDestroyOnLoadObjects) {
    auto* kept = engine::GameObject::Create("GameManager");
    engine::Object::DontDestroyOnLoad(kept);
    engine::Ref<engine::GameObject> lost(engine::GameObject::Create("Temporary"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Town"));
    EXPECT_FALSE(lost);
    EXPECT_NE(engine::GameObject::Find("GameManager"), nullptr);
    EXPECT_EQ(kept->scene(), engine::SceneManager::DontDestroyOnLoadScene());
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Town");
    // New objects go into the active scene.
    EXPECT_EQ(engine::GameObject::Create("x")->scene().name(), "Town");
}

TEST_F(SceneTest, SetActiveSceneAndLastSceneRule) {
    ASSERT_TRUE(engine::SceneManager::LoadScene("Town"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("Home", engine::LoadSceneMode::Additive));
    // An additive load doesn't change the active scene; that takes the explicit call that follows.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Town");
    EXPECT_TRUE(engine::SceneManager::SetActiveScene(engine::SceneManager::GetSceneByName("Home")));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Home");
    ASSERT_NE(engine::SceneManager::UnloadSceneAsync("Town"), nullptr);
    // The unload of Town has to finish first, since only then is Home the last scene, whose unload
    // is refused with a null operation.
    Tick();
    EXPECT_EQ(engine::SceneManager::UnloadSceneAsync("Home"), nullptr);
    EXPECT_TRUE(log.Contains("last loaded scene"));
}

// A missing scene fails at once through the return value. A damaged one loaded asynchronously
// still gives an operation, which ends as both done and failed, so callers must check failed as
// well as isDone.
TEST_F(SceneTest, UnknownOrDamagedScenesFailWithLog) {
    EXPECT_FALSE(engine::SceneManager::LoadScene("Nowhere"));
    EXPECT_TRUE(log.Contains("Scene 'Nowhere' couldn't be loaded"));
    auto op = engine::SceneManager::LoadSceneAsync("Broken", engine::LoadSceneMode::Additive);
    Tick();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed);
    EXPECT_TRUE(log.Contains("damaged scene file 'Broken'"));
    EXPECT_TRUE(engine::SceneManager::CanLoadWithoutBundle("Town"));
    EXPECT_FALSE(engine::SceneManager::CanLoadWithoutBundle("Nowhere"));
}

TEST_F(SceneTest, SceneSourcesServeScenesOutsideThePackage) {
    engine::SceneManager::AddSceneSource([](const std::string& name) -> std::optional<nlohmann::json> {
        // Returning nullopt says that this source doesn't have the scene.
        if (name != "FromBundle") return std::nullopt;
        return nlohmann::json::parse(R"({"roots": [{"name": "BundleRoot"}]})");
    });
    // False although the load below succeeds, because this query leaves scenes served by added
    // sources out of its answer.
    EXPECT_FALSE(engine::SceneManager::CanLoadWithoutBundle("FromBundle"));
    ASSERT_TRUE(engine::SceneManager::LoadScene("FromBundle", engine::LoadSceneMode::Additive));
    EXPECT_NE(engine::GameObject::Find("BundleRoot"), nullptr);
}

}  // namespace
