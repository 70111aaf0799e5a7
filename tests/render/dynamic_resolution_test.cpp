// The resolution scaler stepped frame by frame on the manual clock: the size ladder down and
// up between 69 % of the maximum and the maximum, the limits, a pending size applied at the
// next scene change, unlimited evaluations, the starting ratio and the statistics text.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "render/DynamicResolution.h"
#include "render/RenderLinks.h"
#include "tests/support/EngineTest.h"

namespace qvtest {
namespace {

using qv::DynamicResolution;

// One call of the setResolution link, stamped with engine time so that a test can check the
// spacing of the steps as well as their sizes.
struct Applied {
    int width, height;
    float time;
};

// Replaces the link that would change the screen size with a recorder. The scaler's sizes are read
// through static functions, while applied shows what was really sent out; the two differ while a
// size is pending.
class DynamicResolutionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The lambda captures this fixture, so it may be called only while the fixture lives.
        qv::RenderLinks::Get().setResolution = [this](int w, int h) {
            applied.push_back({w, h, engine::Time::time});
        };
    }
    // The scaler on "Holder/DynRes" (with a text), configured before it starts; started by one
    // frame, then the manual clock is moved half a frame so measurement windows never end on a
    // frame.
    DynamicResolution* Start(void (*configure)(DynamicResolution&) = nullptr, double dt = 0.05) {
        // The scaler sits one level below the root because its own Destroy also takes the parent
        // away, which a later test checks.
        auto* holder = engine::GameObject::Create("Holder");
        auto* object = engine::GameObject::Create("DynRes");
        object->transform()->SetParent(holder->transform(), false);
        text = object->AddComponent<engine::Text>();
        auto* d = object->AddComponent<DynamicResolution>();
        // Configure is a plain function pointer, so the lambdas passed in cannot capture anything.
        // It has to run before the first frame, which starts the component and already uses
        // settings such as the starting ratio.
        if (configure) configure(*d);
        Tick(dt);
        // The cast to a reference throws std::bad_cast if the source is not a manual clock, so a
        // wrong setup fails here. With dt 0.05 the offset is 0.025 s.
        dynamic_cast<engine::ManualClock&>(engine::Clock::Source()).Advance(dt / 2);
        return d;
    }
    void RunAt(int fps, float seconds) {
        // Adding a half before the cast rounds to the nearest frame: 2.5 s at 25 fps is 62.5,
        // which becomes 63 frames.
        const int frames = static_cast<int>(seconds * static_cast<float>(fps) + 0.5f);
        TickFrames(frames, 1.0 / fps);
    }
    std::vector<Applied> applied;
    // Belongs to the object made by the latest Start call and is replaced by the next one.
    engine::Text* text = nullptr;
};

TEST_F(DynamicResolutionTest, TheMaximumSetsTheLadder) {
    DynamicResolution::SetMaxSize(1920, 1080);
    EXPECT_EQ(DynamicResolution::MinWidth(), 1324);
    EXPECT_EQ(DynamicResolution::MinHeight(), 745);
    EXPECT_EQ(DynamicResolution::CurWidth(), 1920);
    EXPECT_EQ(DynamicResolution::CurHeight(), 1080);
    EXPECT_FALSE(DynamicResolution::resized());
}

TEST_F(DynamicResolutionTest, UnlimitedEvaluationsStepDownEveryPeriodToTheMinimumAndUpToTheMaximum) {
    DynamicResolution::SetMaxSize(1920, 1080);
    DynamicResolution* d = Start([](DynamicResolution& r) {
        r.InvokeRecursively = -1;
        r.OnlyOnSceneChange = false;
    });
    ASSERT_EQ(DynamicResolution::Inst(), d);
    const float start = engine::Time::time;
    // Long enough for five evaluations 2 s apart; the fifth finds the minimum already reached and
    // must apply nothing.
    RunAt(20, 10.5f);
    // The first step multiplies by 0.82 and the later ones by 0.92, each from the truncated size
    // before it: 1920 to 1574, then 1448, then 1332. Another 0.92 would give 1225, so the last
    // step is clamped to 1324 x 745.
    const std::vector<std::pair<int, int>> down = {{1574, 885}, {1448, 814}, {1332, 748}, {1324, 745}};
    ASSERT_EQ(applied.size(), down.size());
    for (size_t i = 0; i < down.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(applied[i].width, down[i].first);
        EXPECT_EQ(applied[i].height, down[i].second);
        // The tolerance is a little over two frames of 0.05 s, since an evaluation can only land
        // on a frame.
        EXPECT_NEAR(applied[i].time - start, 2.0f * static_cast<float>(i + 1), 0.11f);
    }
    EXPECT_TRUE(d->IsInvoking("EvaluateResolution")) << "still evaluating at the minimum";
    applied.clear();
    // Without the restart the slow run would weigh on the average: 210 frames in 10.5 s plus 120
    // in 2 s is about 26 fps, still slow enough for a step down.
    d->SceneChange();  // a fresh scene: its average starts again
    RunAt(60, 10.5f);
    // Up by 1.1 per step, the last one clamped to the maximum (not 1937 x 1089).
    const std::vector<std::pair<int, int>> up = {{1456, 819}, {1601, 900}, {1761, 990}, {1920, 1080}};
    ASSERT_EQ(applied.size(), up.size());
    for (size_t i = 0; i < up.size(); ++i) {
        EXPECT_EQ(applied[i].width, up[i].first);
        EXPECT_EQ(applied[i].height, up[i].second);
    }
}

TEST_F(DynamicResolutionTest, TheLimitsDecideAStep) {
    struct Case {
        int fps;
        int height;  // after one step down at 20 fps, then an evaluation at this rate
    };
    // Rates from 29 to 48 keep the size, both ends included. At 28 the height goes from 885 to 885
    // * 0.92 = 814, and at 49 to 885 * 1.1 = 973.
    for (const Case& c : {Case{28, 814}, Case{29, 885}, Case{48, 885}, Case{49, 973}}) {
        SCOPED_TRACE(c.fps);
        DynamicResolution::SetMaxSize(1920, 1080);
        DynamicResolution* d = Start([](DynamicResolution& r) {
            r.InvokeRecursively = -1;
            r.OnlyOnSceneChange = false;
            // The scene average would mix the 20 fps run into the second evaluation; the last
            // window alone gives the exact rate of the case.
            r.BasedOnSceneAvg = false;
            r.fpsMeasurePeriod = 1.0f;
            // Not a multiple of the 1 s window, so these evaluations fall between window ends and
            // it is clear which window they read.
            r.RegimePeriod = 2.25f;
        });
        RunAt(20, 2.4f);  // first evaluation at 2.25 s: down (the window before it is 20 fps)
        ASSERT_EQ(DynamicResolution::CurHeight(), 885);
        ASSERT_TRUE(DynamicResolution::resized());
        RunAt(c.fps, 2.2f);  // the evaluation at 4.5 s reads the window from 3 s to 4 s
        EXPECT_EQ(d->lastFps(), c.fps);
        EXPECT_EQ(DynamicResolution::CurHeight(), c.height);
        // The sizes are static and outlive the object, so each round removes the old scaler and
        // sets the maximum again to return to 1920 x 1080.
        engine::Object::DestroyImmediate(d->transform()->parent()->gameObject());
        applied.clear();
    }
}

TEST_F(DynamicResolutionTest, ASlowSceneGetsOnePendingStepAppliedAtTheNextSceneChange) {
    DynamicResolution::SetMaxSize(1920, 1080);
    DynamicResolution* d = Start(nullptr, 0.04);
    EXPECT_TRUE(applied.empty()) << "no starting ratio: nothing applied at the first scene";
    // The default settings allow one evaluation, due after 2 s. At 25 fps it steps down, but the
    // new size stays pending.
    RunAt(25, 2.5f);
    EXPECT_EQ(DynamicResolution::CurWidth(), 1574);
    EXPECT_EQ(DynamicResolution::CurHeight(), 885);
    EXPECT_TRUE(DynamicResolution::resized());
    EXPECT_TRUE(applied.empty()) << "only at a scene change";
    EXPECT_FALSE(d->IsInvoking("EvaluateResolution")) << "one change per scene";
    RunAt(25, 4.0f);
    EXPECT_EQ(DynamicResolution::CurHeight(), 885);
    d->SceneChange();
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].width, 1574);
    EXPECT_EQ(applied[0].height, 885);
    EXPECT_EQ(DynamicResolution::SceneAvgFps(), 0);
}

TEST_F(DynamicResolutionTest, AStaticResolutionAppliesTheStartingRatioOnceThenThePendingSize) {
    // The ratio scales what is sent at the start, 1920 * 0.8 = 1536 and 1080 * 0.8 = 864, without
    // touching the pending size. The scene change therefore sends the full maximum and does not
    // use the ratio again.
    DynamicResolution::SetMaxSize(1920, 1080);
    DynamicResolution* d = Start([](DynamicResolution& r) {
        r.StaticResolution = true;
        r.StartingRatioOverride = 0.8f;
    });
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].width, 1536);
    EXPECT_EQ(applied[0].height, 864);
    EXPECT_EQ(DynamicResolution::CurWidth(), 1920) << "the pending size itself stays";
    EXPECT_FALSE(d->IsInvoking());
    RunAt(20, 5.0f);
    EXPECT_EQ(applied.size(), 1u) << "no evaluation";
    d->SceneChange();
    ASSERT_EQ(applied.size(), 2u);
    EXPECT_EQ(applied[1].width, 1920);
    EXPECT_EQ(applied[1].height, 1080);
}

TEST_F(DynamicResolutionTest, WithoutAMaximumNothingStepsAndStopPausesEverything) {
    DynamicResolution* d = Start([](DynamicResolution& r) { r.InvokeRecursively = -1; });
    RunAt(20, 5.0f);
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(DynamicResolution::CurHeight(), 0);
    const int rate = d->lastFps();
    // The frame rate is measured even with no maximum set; a rate above zero also gives the
    // comparison after Stop something to hold on to.
    EXPECT_GT(rate, 0);
    d->Stop();
    EXPECT_TRUE(d->stopped());
    RunAt(60, 3.0f);
    EXPECT_EQ(d->lastFps(), rate) << "measurement paused";
    EXPECT_FALSE(d->IsInvoking());
    d->SceneChange();
    EXPECT_FALSE(d->stopped());
    EXPECT_TRUE(d->IsInvoking("EvaluateResolution"));
    engine::GameObject* holder = d->transform()->parent()->gameObject();
    d->Destroy();
    // Inst() is cleared within the call, while the holder is looked for after one more frame.
    EXPECT_EQ(DynamicResolution::Inst(), nullptr);
    Tick();
    EXPECT_EQ(engine::GameObject::Find("Holder"), nullptr);
    (void)holder;
}

TEST_F(DynamicResolutionTest, TheStatisticsText) {
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    DynamicResolution::SetMaxSize(1920, 1080);
    DynamicResolution* d = Start([](DynamicResolution& r) {
        r.EnableText = true;
        r.StartingRatioOverride = 0.8f;
        r.StaticResolution = true;
    });
    engine::Screen::width = 1280;
    engine::Screen::height = 720;
    d->RefreshStatsText();
    // No measurement window has closed after a single frame, so both rates read 0.
    EXPECT_EQ(text->text(),
              "0 FPS - 0 Avg FPS\nResolution at next refresh: 1920x1080\nOriginal resolution: 1920x1080\n"
              "Current res and modifier: 1280x720 * 1\nMode: only at scene change 1 times\n      based on scene "
              "average");
    d->OnlyOnSceneChange = false;
    d->BasedOnSceneAvg = false;
    // A count of -1 is printed as "recursively" where the number of times stood.
    d->InvokeRecursively = -1;
    d->SceneChange();
    d->RefreshStatsText();
    EXPECT_NE(text->text().find("\nMode: can change during scene recursively times\n      "), std::string::npos);
    // The tail is 12 characters: "times", the line break and six spaces.
    EXPECT_EQ(text->text().substr(text->text().size() - 12), "times\n      ") << "nothing after the mode";

    DynamicResolution::SetMaxSize(1920, 1080);  // resized off again: the modifier is the ratio
    d->RefreshStatsText();
    EXPECT_NE(text->text().find(" * 0.8\n"), std::string::npos) << text->text();
}

}  // namespace
}  // namespace qvtest
