// The loading display on its own: one shared panel, a leftover fade, the message box queue,
// the state after it goes down, and Abort after a start that was cut short.
#include <gtest/gtest.h>

#include "engine/graphics/Camera.h"
#include "ui/PanelManager.h"
#include "ui/UIManager.h"
#include "ui/UI_MessageBox_Manager.h"
#include "tests/scenes/SchedulerFixture.h"

namespace {

using qv::DisplayLoadingType;
using qv::LoadingManager;
using qvtest::SchedulerTest;

// Fixture for the display without any real loading behind it. Coroutines started on `manager` run
// as far as their first suspension inside the call, so a check with no tick after a start sees
// just what happened synchronously.
class LoadingDisplayTest : public SchedulerTest {
protected:
    // Start and Complete take the display as a shared_ptr, so a coroutine can hold it after the
    // test line that made it. The fade is kept short so that it can end within the tick limits
    // used below.
    std::shared_ptr<LoadingManager> Make(DisplayLoadingType type) {
        auto m = std::make_shared<LoadingManager>();
        m->LoadingType = type;
        m->FadeDuration = 0.2f;
        return m;
    }
    static bool LoadingScene() { return engine::SceneManager::GetSceneByName("Loading").IsValid(); }
};

TEST_F(LoadingDisplayTest, TwoSceneDisplaysShareOnePanelAndGoingDownLeavesNoLoadingScene) {
    auto first = Make(DisplayLoadingType::Scene);
    auto second = Make(DisplayLoadingType::Scene);
    engine::Coroutine a = manager->StartCoroutine(LoadingManager::Start(first));
    EXPECT_TRUE(Active("Loading"));
    // The scene is there at once, but the panel arrives some ticks later, so it has to be waited
    // for.
    ASSERT_TRUE(TickUntil([] { return static_cast<bool>(LoadingManager::LoadingPanel); }));
    engine::Ref<engine::GameObject> panel = LoadingManager::LoadingPanel;
    EXPECT_EQ(panel->name(), "UI_Loading_Panel");
    (void)a;

    // The second start finds the panel open and ends inside the call.
    bool ended = false;
    // The lambda captures nothing and takes its data as parameters: those are copied into the
    // coroutine frame, while captures would stay in the closure and could dangle after a
    // suspension.
    auto probe = [](std::shared_ptr<LoadingManager> m, bool* done) -> engine::Task {
        co_await LoadingManager::Start(m);
        *done = true;
    };
    manager->StartCoroutine(probe(second, &ended));
    // No tick has passed since the start, so this holds only if Start ended without suspending.
    EXPECT_TRUE(ended);
    EXPECT_EQ(LoadingManager::LoadingPanel.get(), panel.get());
    EXPECT_EQ(qv::PanelManager::OpenPanelCount(), 1u);

    // 99 is a marker value; if it is still there after Complete, the UI root was not reset.
    qv::UIManager::SetUICameraOrthographicSize(99);
    // Completing `second` takes down the panel that `first` opened, because the panel belongs to
    // the class and not to one display.
    manager->StartCoroutine(LoadingManager::Complete(second));
    EXPECT_FALSE(LoadingScene());
    EXPECT_FALSE(LoadingManager::LoadingPanel);
    Tick();
    EXPECT_FALSE(panel) << "the panel was closed";
    EXPECT_NE(qv::UIManager::GetInst()->UICamera()->orthographicSize, 99) << "the UI root was reset";
}

TEST_F(LoadingDisplayTest, AFadeDisplayClosesALeftoverFadeFirst) {
    bool leftoverDone = false;
    qv::UI_FadeInOut_Manager::GetInst().FadeIn(5, {}, [&] { leftoverDone = true; });
    bool up = false;
    auto probe = [](std::shared_ptr<LoadingManager> m, bool* done) -> engine::Task {
        co_await LoadingManager::Start(m);
        *done = true;
    };
    auto fade = Make(DisplayLoadingType::Fade);
    manager->StartCoroutine(probe(fade, &up));
    ASSERT_TRUE(TickUntil([&] { return up; }, 120));
    // The callback would have set the flag had the old fade run to its end.
    EXPECT_FALSE(leftoverDone) << "the leftover fade was closed, not waited for";
    bool down = false;
    auto complete = [](std::shared_ptr<LoadingManager> m, bool* done) -> engine::Task {
        co_await LoadingManager::Complete(m);
        *done = true;
    };
    manager->StartCoroutine(complete(fade, &down));
    ASSERT_TRUE(TickUntil([&] { return down; }, 120));
    EXPECT_FALSE(qv::UI_FadeInOut_Manager::IsExist());
}

TEST_F(LoadingDisplayTest, ASceneDisplayClosesTheBoxOnScreenAndTheQueuedOneShows) {
    auto& boxes = qv::UI_MessageBox_Manager::GetInst();
    boxes.ShowMessageBox_OK("t", "queued", {}, "ok", "", true, false, false);
    // Asked for second, yet shown first: the last argument, true here and false above, puts this
    // box ahead of the waiting one.
    boxes.ShowMessageBox_OK("t", "on screen", {}, "ok", "", true, false, true);
    ASSERT_TRUE(TickUntil([&] { return boxes.View() != nullptr; }));
    ASSERT_EQ(boxes.Current().ContentText, "on screen");
    manager->StartCoroutine(LoadingManager::Start(Make(DisplayLoadingType::Scene)));
    // Checked without a tick, so the queue moves on within the Start call.
    EXPECT_EQ(qv::UI_MessageBox_Manager::GetInst().Current().ContentText, "queued");
}

TEST_F(LoadingDisplayTest, AbortAfterACutShortStartLeavesNothingAndAStartWorksAgain) {
    manager->StartCoroutine(LoadingManager::Start(Make(DisplayLoadingType::Scene)));
    ASSERT_TRUE(LoadingScene());
    manager->StopAllCoroutines();
    // Stopping the coroutine does not remove the Loading scene; Abort does.
    LoadingManager::Abort();
    EXPECT_FALSE(LoadingScene());
    EXPECT_FALSE(LoadingManager::LoadingPanel);
    LoadingManager::Abort();  // nothing open: nothing happens

    // A start cut short before its panel arrived leaves its scene; the next start reuses it.
    manager->StartCoroutine(LoadingManager::Start(Make(DisplayLoadingType::Scene)));
    manager->StopAllCoroutines();
    manager->StartCoroutine(LoadingManager::Start(Make(DisplayLoadingType::Scene)));
    EXPECT_TRUE(Active("Loading"));
    // This text in the log would mean that a second Loading scene was asked for.
    EXPECT_FALSE(log.Contains("already exists"));
    ASSERT_TRUE(TickUntil([] { return static_cast<bool>(LoadingManager::LoadingPanel); }));
}

}  // namespace
