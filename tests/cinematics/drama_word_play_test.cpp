// Typewriter text: when each unit appears under 1/60 s frames, long frames, surrogate pairs,
// appending, cutting a line short and the finish callback, driven from a script.
#include <gtest/gtest.h>

#include <string>

#include "cinematics/DramaWordPlay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/TextPic.h"

namespace qvtest {
namespace {

class DramaWordPlayTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scripts.Open();
        auto* go = engine::GameObject::Create("Line");
        engine::RectTransform::Ensure(go)->SetSizeDelta({400, 100});
        label = go->AddComponent<qv::TextPic>();
        label->SetFont(engine::Font::CreateFixed());
        play = go->AddComponent<qv::DramaWordPlay>();
        scripts.Push("play", play);
        ASSERT_TRUE(scripts.Run("finished = {}; play.onPlayFinishedLua = function() finished[#finished + 1] = true end"));
    }
    void TearDown() override {
        scripts.Close();
        EngineTest::TearDown();
    }
    int Finished() {
        lua_State* L = scripts.state->L();
        lua_getglobal(L, "finished");
        const int n = static_cast<int>(lua_objlen(L, -1));
        lua_pop(L, 1);
        return n;
    }
    // Steps 1/60 s frames until the text changes (or `limit` frames), giving the time since
    // the start of the stepping.
    double TimeUntilChange(int limit = 120) {
        const std::string before = label->text();
        for (int i = 1; i <= limit; ++i) {
            Tick();
            if (label->text() != before) return i / 60.0;
        }
        return -1;
    }

    BoundScripts scripts;
    qv::TextPic* label = nullptr;
    qv::DramaWordPlay* play = nullptr;
};

TEST_F(DramaWordPlayTest, UnitsAppearAtTheDelayThenAtEachIntervalAndTheCallbackFollows) {
    play->PlayDrama("abc", 10);
    const double first = TimeUntilChange();
    EXPECT_EQ(label->text(), "a");
    const double second = TimeUntilChange();
    EXPECT_EQ(label->text(), "ab");
    const double third = TimeUntilChange();
    EXPECT_EQ(label->text(), "abc");
    // Frame times reach each boundary within a frame.
    EXPECT_NEAR(first, 0.1, 1.5 / 60);
    EXPECT_NEAR(second, 0.1, 1.5 / 60);
    EXPECT_NEAR(third, 0.1, 1.5 / 60);
    EXPECT_EQ(play->PendingTimerCount(), 0u);
    int frames = 0;
    while (Finished() == 0 && frames < 120) {
        Tick();
        ++frames;
    }
    EXPECT_EQ(Finished(), 1);
    EXPECT_NEAR(frames / 60.0, 0.5, 1.5 / 60);
    EXPECT_EQ(play->CurIndex(), 0);
}

TEST_F(DramaWordPlayTest, ALongFrameAddsEveryIntervalItCarries) {
    play->PlayDrama("abcdef", 10);
    Tick(0.1);
    Tick(0.01);
    EXPECT_EQ(label->text(), "a");
    Tick(0.35);
    EXPECT_EQ(label->text(), "a");
    // The 0.35 s are counted in the tick that follows them: three more units.
    Tick(0.01);
    EXPECT_EQ(label->text(), "abcd");
}

TEST_F(DramaWordPlayTest, ASurrogatePairTakesTwoStepsAndLinesAppend) {
    label->SetText("Q: ");
    const std::string smile = "\xF0\x9F\x98\x80";  // outside the basic plane: two UTF-16 units
    play->PlayDrama("x" + smile, 10);
    EXPECT_EQ(play->UnitCount(), 3u);
    TimeUntilChange();
    EXPECT_EQ(label->text(), "Q: x");
    for (int i = 0; i < 7; ++i) Tick();
    EXPECT_EQ(play->CurIndex(), 2);
    EXPECT_EQ(label->text(), "Q: x");
    TimeUntilChange();
    EXPECT_EQ(label->text(), "Q: x" + smile);
}

TEST_F(DramaWordPlayTest, ShowAllTextTwiceCallsBackOnce) {
    play->PlayDrama("hello", 10);
    TimeUntilChange();
    // The whole line replaces what the label shows.
    play->ShowAllText();
    EXPECT_EQ(label->text(), "hello");
    EXPECT_TRUE(play->IsShowAll());
    EXPECT_EQ(play->PendingTimerCount(), 0u);
    TickFrames(10);
    // The whole line replaces what the label shows.
    play->ShowAllText();
    EXPECT_EQ(label->text(), "hello");
    TickFrames(60);
    EXPECT_EQ(Finished(), 1);
    EXPECT_FALSE(play->IsShowAll());
}

TEST_F(DramaWordPlayTest, SpeedZeroRevealsNothingAndNegativeSpeedOneUnitPerTick) {
    play->PlayDrama("abc", 0);
    TickFrames(120);
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(play->PendingTimerCount(), 0u);
    play->ShowAllText();
    EXPECT_EQ(label->text(), "abc");

    label->SetText("");
    play->PlayDrama("xyz", -1);
    Tick(0.1);
    EXPECT_EQ(label->text(), "");
    Tick();
    EXPECT_EQ(label->text(), "x");
    Tick();
    EXPECT_EQ(label->text(), "xy");
    play->PlayDrama("", 5);
    Tick();
    EXPECT_EQ(label->text(), "xyz");
}

TEST_F(DramaWordPlayTest, WithoutACallbackShowAllStaysBlocked) {
    ASSERT_TRUE(scripts.Run("play.onPlayFinishedLua = nil"));
    play->PlayDrama("ab", 10);
    play->ShowAllText();
    TickFrames(60);
    EXPECT_TRUE(play->IsShowAll());
    play->PlayDrama("cd", 10);
    TickFrames(60);
    play->ShowAllText();
    EXPECT_EQ(label->text(), "abcd");
}

TEST_F(DramaWordPlayTest, ScriptsPlayLinesAndSetTheSettings) {
    ASSERT_TRUE(scripts.Run(R"(
        assert(play.speed == 1 and math.abs(play.CallFinishedTime - 0.5) < 1e-6)
        play.CallFinishedTime = 0.25
        play:PlayDrama("<color=#ff0000>r</color>", 100)
        assert(play.speed == 100)
    )"));
    const std::string full = "<color=#ff0000>r</color>";
    TickFrames(12);
    // The markup is revealed unit by unit like any other text.
    const std::string partial = label->text();
    EXPECT_GT(partial.size(), 1u);
    EXPECT_LT(partial.size(), full.size());
    EXPECT_EQ(full.rfind(partial, 0), 0u);
    TickFrames(60);
    EXPECT_EQ(label->text(), full);
    EXPECT_EQ(Finished(), 1);
    ASSERT_TRUE(scripts.Run("play:ShowAllText()"));
}

}  // namespace
}  // namespace qvtest
