// The sample dialogue module under content/lua with the sample table: the two steps run from
// the module's own delayed events, the stage closes, and the typewriter line follows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bindings/Bindings.h"
#include "cinematics/CinematicsSetup.h"
#include "cinematics/DialogueMgr.h"
#include "engine/core/GameObject.h"
#include "engine/io/Files.h"
#include "engine/lua/ScriptLoader.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"
#include "frame/GameManager.h"
#include "frame/LuaManager.h"
#include "tests/support/EngineTest.h"
#include "widgets/WidgetsSetup.h"

namespace {

// Runs the sample dialogue with its real scripts and tables from the source tree, through the same
// managers the game uses. SetUp points the script loader and the dialogue configuration at the
// content folder, then adds the script and game managers. The test starts the sample, ticks frames
// and compares the log lines it leaves with the expected sequence.
class DialogueSampleTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        qv::RegisterBindings();
        qv::RegisterCinematicsWithFrame();
        qv::RegisterWidgetComponents();
        qv::LuaLoader::SetScriptSource(
            std::make_shared<engine::lua::DirectoryScriptSource>(std::string(QV_SOURCE_DIR) + "/content/lua"));
        qv::DialogueMgr::SetConfigSource([](const std::string& name) -> std::optional<std::vector<uint8_t>> {
            auto text = engine::Files::ReadAllText(std::string(QV_SOURCE_DIR) + "/content/config/" + name + ".json");
            // An unreadable table becomes nullopt, which keeps it distinct from a file that is
            // present but empty.
            if (!text) return std::nullopt;
            return std::vector<uint8_t>(text->begin(), text->end());
        });
        engine::GameObject::Create("GameManager");
        host = qv::AppFacade::Instance().AddManager<qv::LuaManager>(qv::ManagerName::Lua);
        game = qv::AppFacade::Instance().AddManager<qv::GameManager>(qv::ManagerName::Game);
        // A fatal failure in SetUp makes the test framework skip the test body, so the body can
        // use both pointers unchecked. TearDown still runs.
        ASSERT_TRUE(host && game);
    }
    void TearDown() override {
        qv::DialogueMgr::SetConfigSource(nullptr);
        EngineTest::TearDown();
    }
    std::vector<std::string> Sample() {
        std::vector<std::string> out;
        for (const std::string& line : log.Lines()) {
            // rfind with position 0 is a prefix test: it matches at the start of the line or not
            // at all.
            if (line.rfind("[sample] dialogue", 0) == 0 || line.rfind("[sample] typewriter", 0) == 0)
                out.push_back(line.substr(9));
        }
        return out;
    }
    qv::LuaManager* host = nullptr;
    qv::GameManager* game = nullptr;
};

TEST_F(DialogueSampleTest, TwoStepsThenTheCloseThenTheLine) {
    game->StartLuaGame();
    // Startup output is dropped, so the collected lines come from the sample alone.
    log.Clear();
    ASSERT_TRUE(host->DoString("GL_DialogueCtrl.StartSample()"));
    // DoString just starts the sample; its steps run from delayed events, so 240 frames are ticked
    // to let them finish.
    TickFrames(60 * 4);
    const std::vector<std::string> expected = {
        "dialogue start: stage 1, step 1, record 101",
        "dialogue stage 1 playing, 1 action(s) in its step",
        "dialogue start: stage 1, step 2, record 102",
        "dialogue start: stage 1, step 2, record 202",
        "dialogue closed",
        "typewriter started",
        "dialogue end: stage 1, record 202",
        "typewriter finished: The path opens to the east.",
    };
    // Comparing whole lists checks order and count too: an extra, missing or swapped line fails.
    EXPECT_EQ(Sample(), expected);
    // Errors inside delayed events come after DoString has returned true, so the log is searched
    // for them.
    EXPECT_TRUE(log.Lines(engine::LogType::Exception).empty());
    // After the close there is no current step, which is reported as -1 and not as a step with 0
    // actions.
    EXPECT_EQ(qv::DialogueMgr::GetInst()->GetCurStepActionCount(), -1);
}

}  // namespace
