// The fade service: requests before the panel, per-kind callbacks, the scaled clock, closing
// during a fade and a panel destroyed by other means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "frame/FrameLinks.h"
#include "tests/ui/UiFixture.h"
#include "ui/UI_FadeInOut_Manager.h"

namespace {

using qv::UI_FadeInOut_Manager;

// Runs the fade service on the real panel templates and records its callbacks on two separate
// paths: script callbacks append to the Lua table `calls`, native ones to `actions`. Each test can
// then check both for order and repeats.
class FadeTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartResources();
        // Each call of mark returns a new closure holding its own tag, so the callbacks of several
        // fades can be told apart.
        ASSERT_TRUE(state.DoString("calls = {} function mark(tag) return function() calls[#calls + 1] = tag end end"));
    }
    UI_FadeInOut_Manager& Fade() { return UI_FadeInOut_Manager::GetInst(); }
    // Gives an empty function when the script call fails or does not return exactly one value.
    engine::lua::LuaFunction Mark(const std::string& tag) {
        auto made = state.GetFunction("mark").Call({engine::lua::LuaValue(tag)});
        return made && made->size() == 1 ? engine::lua::LuaFunction((*made)[0].AsRef()) : engine::lua::LuaFunction();
    }
    // Lua arrays start at 1, and the first entry that is not a string ends the walk: the entries
    // in2 and out give "in2;out;".
    std::string ScriptCalls() {
        std::string out;
        auto calls = state.GetTable("calls");
        for (int i = 1; calls.Get(i).IsString(); ++i) out += calls.Get(i).AsString() + ";";
        return out;
    }
    // Reads through the view, so the panel must have arrived first.
    float Alpha() { return Fade().View()->m_Image_Black->color().a; }
    void Arrive() { ASSERT_TRUE(TickUntil([&] { return Fade().View() != nullptr; })); }
    engine::lua::LuaState state;
    std::vector<std::string> actions;
    UI_FadeInOut_Manager::Action Act(const std::string& tag) {
        return [this, tag] { actions.push_back(tag); };
    }
};

TEST_F(FadeTest, AWaitingFadeInRunsOnArrivalAndCallsBackOnceAfterItsDuration) {
    Fade().FadeIn(0.5f, Mark("in"), Act("in"));
    Arrive();
    EXPECT_TRUE(Fade().View()->m_Image_Black->raycastTarget);
    // Four steps of 0.1 s reach 0.4 s of the 0.5 s fade, so nothing may fire yet; the next two
    // pass its end at 0.6 s.
    TickFrames(4, 0.1);
    EXPECT_TRUE(actions.empty());
    TickFrames(2, 0.1);
    EXPECT_EQ(actions, std::vector<std::string>{"in"});
    EXPECT_EQ(ScriptCalls(), "in;");
    EXPECT_NEAR(Alpha(), 1, 1e-5);
    EXPECT_FALSE(Fade().View()->m_Image_Black->raycastTarget);
    // A further second of frames would expose a callback that fires again.
    TickFrames(10, 0.1);
    EXPECT_EQ(actions.size(), 1u);
}

TEST_F(FadeTest, WaitingFadesKeepTheirOwnCallbacksAndRunInRequestOrder) {
    Fade().FadeIn(0.2f, Mark("in1"), Act("in1"));
    Fade().FadeIn(0.3f, Mark("in2"), Act("in2"));  // replaces the first fade-in
    Fade().FadeOut(0.2f, Mark("out"), Act("out"));
    Arrive();
    // Two seconds leave ample room for the 0.3 s fade-in followed by the 0.2 s fade-out.
    TickFrames(20, 0.1);
    EXPECT_EQ(actions, (std::vector<std::string>{"in2", "out"}));
    EXPECT_EQ(ScriptCalls(), "in2;out;");
    EXPECT_NEAR(Alpha(), 0, 1e-5);

    // A fade-out requested first runs first.
    Fade().CloseUI();
    // The tags of the first half are dropped, so the last check sees only the two zero-length
    // fades requested next.
    actions.clear();
    Fade().FadeOut(0, {}, Act("out"));
    Fade().FadeIn(0, {}, Act("in"));
    Arrive();
    TickFrames(5);
    EXPECT_EQ(actions, (std::vector<std::string>{"out", "in"}));
}

TEST_F(FadeTest, CallbacksFollowTheScaledClock) {
    Fade().FadeIn(0, {}, Act("zero"));
    Arrive();
    Tick();
    EXPECT_EQ(actions, std::vector<std::string>{"zero"});
    engine::Time::timeScale = 0;
    Fade().FadeOut(0.1f, {}, Act("paused"));
    // Thirty frames of 1/60 s amount to 0.5 s unscaled, five times the fade's length, yet the
    // callback must not come while the scale is 0.
    TickFrames(30);
    EXPECT_EQ(actions.size(), 1u);
    engine::Time::timeScale = 1;
    // Ten frames give about 0.17 s of scaled time, enough for the 0.1 s fade.
    TickFrames(10);
    EXPECT_EQ(actions.back(), "paused");
}

TEST_F(FadeTest, ClosingDuringAFadeDropsItsCallbacks) {
    Fade().FadeIn(0.5f, Mark("in"), Act("in"));
    Arrive();
    engine::GameObject* panel = Fade().View()->gameObject();
    // Taken while the panel lives, because the raw pointer could not tell later whether the object
    // was destroyed.
    engine::Ref<engine::GameObject> ref(panel);
    Fade().CloseUI();
    EXPECT_FALSE(UI_FadeInOut_Manager::IsExist());
    // One second of frames, twice the fade's length, so a callback that survived closing would
    // have fired.
    TickFrames(60);
    EXPECT_TRUE(actions.empty());
    EXPECT_EQ(ScriptCalls(), "");
    EXPECT_FALSE(ref);
}

TEST_F(FadeTest, APanelDestroyedByOthersIsLoadedAgain) {
    Fade().FadeIn(0, {}, Act("first"));
    Arrive();
    Tick();
    // Removes the panel without going through CloseUI, so the service has to notice the loss by
    // itself on the next request.
    qv::PanelManager::Clear();
    Tick();
    Fade().FadeOut(0, {}, Act("after clear"));
    Arrive();
    TickFrames(3);
    EXPECT_EQ(actions, (std::vector<std::string>{"first", "after clear"}));
}

TEST_F(FadeTest, TemplateNameFollowsReviewMode) {
    EXPECT_EQ(Fade().PanelName(), "UI_FadeInOut_Panel");
}

// Review mode with a package that has no review fade panel: the fades call back at once.
TEST_F(FadeTest, AFadePanelThatNeverLoadsCompletesTheFades) {
    // Set before the first request, since the panel's name depends on the mode.
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    Fade().FadeOut(0.5f, Mark("out"), Act("out"));
    Fade().FadeIn(0.5f, Mark("in"), Act("in"));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(Fade().PanelName().rfind("UI_Review_FadeInOut_Panel_", 0), 0u);
    ASSERT_TRUE(TickUntil([&] { return actions.size() == 2; }, 10));
    EXPECT_EQ(actions, (std::vector<std::string>{"out", "in"}));
    EXPECT_EQ(ScriptCalls(), "out;in;");
    EXPECT_EQ(Fade().View(), nullptr);
    EXPECT_EQ(log.Count("the fade panel " + Fade().PanelName() + " cannot be loaded"), 1u);

    // Later fades of the instance complete inside the call, without another load or log line.
    Fade().FadeIn(1.0f, {}, Act("later"));
    // Checked with no frame in between: the callback has already run despite the duration of 1 s.
    EXPECT_EQ(actions.back(), "later");
    TickFrames(5);
    // Still the single line from the first failure, so the later fade added none.
    EXPECT_EQ(log.Count("fades complete at once"), 1u);
}

}  // namespace
