/*
 * Calls the static LuaHelper functions and compares their answers with state that each test sets
 * up first: a manual clock, a word table, the frame links or a Lua state. Most tests need only the
 * fixture, but registering time points needs a started frame, because the script timers are
 * modules of its game manager.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/lua/LuaState.h"
#include "foundation/BadWordFilter.h"
#include "foundation/ServerTime.h"
#include "frame/FrameLinks.h"
#include "frame/LuaHelper.h"
#include "tests/frame/FrameFixture.h"

namespace {

using qv::LuaHelper;

class LuaHelperTest : public qvtest::FrameTest {};

TEST_F(LuaHelperTest, ServerSecondsRoundDown) {
    // With the manual clock standing at the epoch, the offset alone makes up the tick count.
    auto clock = engine::Clock::InstallManual();
    clock->SetUtcTicks(qv::ServerTime::Epoch);
    struct Case {
        int64_t ms;
        uint64_t seconds;
    } cases[] = {{1999, 1}, {2000, 2}, {0, 0}, {999, 0}};
    for (const auto& c : cases) {
        qv::ServerTime::UtcOffsetMs = c.ms;
        EXPECT_EQ(LuaHelper::GetTickCount(), static_cast<uint64_t>(c.ms));
        // Whole seconds are cut, not rounded: 1999 ms gives 1 and 999 ms gives 0.
        EXPECT_EQ(LuaHelper::GetCurTime(), c.seconds) << c.ms;
    }
}

TEST_F(LuaHelperTest, TimePointsReachTheScriptCallback) {
    // Has to come before StartFrame(): without a timer module the call returns zero and logs the
    // missing name.
    EXPECT_FALSE(LuaHelper::RegisterNormalTimePoint(0));
    EXPECT_TRUE(log.Contains("[LuaHelper] no script timer \"NormalScriptTimer\""));

    RegisterNeighbours();
    qv::GameManager* gm = StartFrame();
    ASSERT_NE(gm, nullptr);
    engine::lua::LuaState state;
    ASSERT_TRUE(state.DoString("fired = {} function onTime(p, s) fired[#fired + 1] = p .. ':' .. tostring(s) end"));
    LuaHelper::RegesiterTimerCallBack(state.GetFunction("onTime"));
    TickFrames(6);  // logic frame 2
    ASSERT_EQ(gm->GetLogicFrame(), 2);
    // A count of 0 registers the current logic frame itself, which fires at the next one.
    EXPECT_EQ(LuaHelper::RegisterNormalTimePoint(0), 2.0);
    // Logic frame 2 plus a count of 2 gives point 4.
    EXPECT_EQ(LuaHelper::RegisterScalableTimePoint(2), 4.0);
    // Three frames make one logic frame, so frame 3 begins here and fires point 2; the next three
    // begin frame 4 and fire point 4. The flag tells the clocks apart, true being the scalable
    // one.
    TickFrames(3);
    EXPECT_EQ(state.GetTable("fired").Get(1).AsString(), "2:false");
    TickFrames(3);
    EXPECT_EQ(state.GetTable("fired").Get(2).AsString(), "4:true");
    // Exactly two entries, so neither point fired twice.
    EXPECT_EQ(state.GetTable("fired").Length(), 2u);
}

TEST_F(LuaHelperTest, NamesFailOnForeignCharactersOrBadWords) {
    ASSERT_TRUE(qv::BadWordFilter::Instance().Initialize(R"({"id": [1], "string": ["bad"]})",
                                                         R"({"id": [1], "from": ["61"], "to": ["7A"]})"));
    // "badboy" is all letters and fails by the listed word, while "her0" holds no listed word and
    // fails by its digit.
    struct Case {
        const char* name;
        bool valid;
    } cases[] = {{"hero", true}, {"badboy", false}, {"her0", false}, {"ba d", false}};
    for (const auto& c : cases) EXPECT_EQ(LuaHelper::IsValidName(c.name), c.valid) << c.name;
    EXPECT_TRUE(LuaHelper::HasFilterWord("so bad"));
    // One mask character replaces each character of the word, so the text keeps its length.
    EXPECT_EQ(LuaHelper::FilterWord("so bad", u'*'), "so ***");
}

TEST_F(LuaHelperTest, LanguageAndReviewQuestions) {
    engine::Application::systemLanguage = engine::SystemLanguage::ChineseSimplified;
    EXPECT_EQ(LuaHelper::GetSystemLanguageName(), "ChineseSimplified");
    EXPECT_FALSE(LuaHelper::GetCSLangTypeList());
    EXPECT_FALSE(LuaHelper::IsReviewMode());
    // The false answer above is not kept: the next call asks the link again and sees the change.
    qv::FrameLinks::Get().isReviewMode = [] { return true; };
    EXPECT_TRUE(LuaHelper::IsReviewMode());
    EXPECT_TRUE(LuaHelper::IsIOSSPMode());
    EXPECT_EQ(LuaHelper::GetPlatformFlag(), 2);
}

TEST_F(LuaHelperTest, CallbacksRunWhileLiveAndTheLengthIsAlwaysLogged) {
    engine::lua::LuaState state;
    ASSERT_TRUE(state.DoString("got = nil function take(s) got = s end"));
    engine::lua::LuaFunction take = state.GetFunction("take");
    // The zero byte in the middle shows that the length travels with the data; a C string would
    // end after 'a'.
    const uint8_t bytes[] = {'a', 0, 'b'};
    LuaHelper::OnCallLuaFunc(bytes, take);
    EXPECT_EQ(state.GetTable("_G").Get("got").AsString(), std::string("a\0b", 3));
    take.Dispose();
    // Empties the log so that the length line checked below must come from the call with the
    // disposed function.
    log.Clear();
    LuaHelper::OnCallLuaFunc(bytes, take);
    EXPECT_TRUE(log.Contains("OnCallLuaFunc length:>>3"));
    // Fetches a new handle, since the earlier one has been disposed.
    LuaHelper::OnJsonCallFunc("{}", state.GetFunction("take"));
    EXPECT_EQ(state.GetTable("_G").Get("got").AsString(), "{}");
}

}  // namespace
