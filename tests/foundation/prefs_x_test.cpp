#include <gtest/gtest.h>

#include <string>

#include "engine/core/Clock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/DailyFlag.h"
#include "foundation/PlayerPrefsX.h"
#include "foundation/ServerTime.h"
#include "foundation/UtilityHelp.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::DailyFlag;
using qv::PlayerPrefsX;
using qv::ServerTime;
using qv::UtilityHelp;

constexpr int64_t kSecond = engine::Clock::kTicksPerSecond;

// Tests set the local wall clock through a manual clock with a local offset of +8 h, so local
// and UTC days differ.
class PrefsXTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        clock = engine::Clock::InstallManual();
        clock->SetLocalOffsetTicks(8 * 3600 * kSecond);
    }
    void SetLocal(int y, int mo, int d, int h, int mi, int s, int64_t fraction = 0) {
        const int64_t local = *UtilityHelp::TicksFromDateTime({y, mo, d, h, mi, s, fraction});
        clock->SetUtcTicks(local - clock->LocalOffsetTicks());
    }
    std::shared_ptr<engine::ManualClock> clock;
};

TEST_F(PrefsXTest, ValuesAreStoredAsJsonText) {
    PlayerPrefsX::Set("name", "abc");
    EXPECT_EQ(engine::PlayerPrefs::GetString("name"), "\"abc\"");
    EXPECT_EQ(PlayerPrefsX::Get("name"), "abc");
    PlayerPrefsX::Set("record", {{"GraphicLevel", 2}, {"LanguageType", "en"}});
    const nlohmann::json record = PlayerPrefsX::Get("record");
    EXPECT_EQ(record.at("GraphicLevel"), 2);
    EXPECT_TRUE(record.at("GraphicLevel").is_number_integer());
    EXPECT_TRUE(PlayerPrefsX::HasKey("record"));
    PlayerPrefsX::DeleteKey("record");
    EXPECT_FALSE(PlayerPrefsX::HasKey("record"));
    EXPECT_TRUE(PlayerPrefsX::Get("record").is_null());
    engine::PlayerPrefs::SetString("broken", "{not json");
    EXPECT_TRUE(PlayerPrefsX::Get("broken").is_null());
}

TEST_F(PrefsXTest, TickStampIsTheLocalWallClock) {
    SetLocal(2024, 1, 1, 0, 0, 0);
    PlayerPrefsX::SaveNowTickByKey("stamp");
    EXPECT_EQ(engine::PlayerPrefs::GetString("stamp"), "638396640000000000");
}

TEST_F(PrefsXTest, NewDayBeginsOneTickAfterLocalMidnight) {
    EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("never"));
    engine::PlayerPrefs::SetString("empty", "");
    EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("empty"));

    SetLocal(2024, 3, 1, 9, 30, 0);
    PlayerPrefsX::SaveNowTickByKey("k");
    struct Case {
        int day, h, m, s;
        int64_t fraction;
        bool expected;
    };
    const Case cases[] = {
        {1, 9, 30, 0, 0, false}, {1, 23, 59, 59, 9999999, false}, {2, 0, 0, 0, 0, false},
        {2, 0, 0, 0, 1, true},   {5, 12, 0, 0, 0, true},
    };
    for (const Case& c : cases) {
        SetLocal(2024, 3, c.day, c.h, c.m, c.s, c.fraction);
        EXPECT_EQ(PlayerPrefsX::ChecIsNewDayByKey("k"), c.expected)
            << c.day << " " << c.h << ":" << c.m << "+" << c.fraction;
    }
}

TEST_F(PrefsXTest, StampAtTwoMinutesToMidnightAndOneFromTheFuture) {
    SetLocal(2024, 3, 1, 23, 59, 0);
    PlayerPrefsX::SaveNowTickByKey("late");
    clock->Advance(120);
    EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("late"));

    SetLocal(2024, 3, 10, 8, 0, 0);
    PlayerPrefsX::SaveNowTickByKey("future");
    SetLocal(2024, 3, 9, 8, 0, 0);  // the device clock was set back
    EXPECT_FALSE(PlayerPrefsX::ChecIsNewDayByKey("future"));
    SetLocal(2024, 3, 11, 0, 0, 1);
    EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("future"));
}

TEST_F(PrefsXTest, DamagedStampIsLoggedAsANewDay) {
    for (const char* text : {"letters", "-5", "3155378975999999999", "12.5"}) {
        engine::PlayerPrefs::SetString("bad", text);
        log.Clear();
        EXPECT_TRUE(PlayerPrefsX::ChecIsNewDayByKey("bad")) << text;
        EXPECT_TRUE(log.Contains("[PlayerPrefsX] damaged time stamp under \"bad\"")) << text;
    }
}

TEST_F(PrefsXTest, DailyFlagHoldsForTheLocalDayItWasSet) {
    SetLocal(2024, 3, 1, 23, 0, 0);  // 15:00 UTC, so the UTC date is the same; local midnight decides
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    DailyFlag::SetFlag("f");
    EXPECT_EQ(engine::PlayerPrefs::GetString("f"), "2024-03-01");
    EXPECT_TRUE(DailyFlag::HasFlag("f"));
    SetLocal(2024, 3, 1, 23, 59, 59, 9999999);
    EXPECT_TRUE(DailyFlag::HasFlag("f"));
    SetLocal(2024, 3, 2, 0, 0, 0);
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    SetLocal(2025, 3, 1, 12, 0, 0);
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    engine::PlayerPrefs::SetString("f", "2025/3/1 08:00");
    EXPECT_TRUE(DailyFlag::HasFlag("f"));
    engine::PlayerPrefs::SetString("f", "soon");
    EXPECT_FALSE(DailyFlag::HasFlag("f"));
    EXPECT_TRUE(log.Contains("[DailyFlag]"));
}

TEST_F(PrefsXTest, SecondsToLocalMidnight) {
    struct Case {
        int h, m, s;
        int64_t fraction;
        uint64_t expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 86400}, {0, 0, 0, 1, 86399}, {12, 0, 0, 0, 43200}, {23, 59, 59, 4000000, 0}, {23, 59, 58, 0, 2}};
    for (const Case& c : cases) {
        SetLocal(2024, 3, 1, c.h, c.m, c.s, c.fraction);
        EXPECT_EQ(DailyFlag::ZeroClickRemained(), c.expected) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST_F(PrefsXTest, ServerTimeOffsets) {
    SetLocal(2024, 3, 1, 12, 0, 0, 2500);  // a fraction of a millisecond too
    EXPECT_EQ(ServerTime::GetCurTime(), static_cast<uint64_t>(ServerTime::DeviceUtcMs()));
    EXPECT_EQ(ServerTime::GetCurLocalTime(), static_cast<uint64_t>(ServerTime::DeviceLocalMs()));
    const double utc = ServerTime::DeviceUtcMs();
    EXPECT_EQ(ServerTime::DeviceLocalMs() - utc, 8.0 * 3600 * 1000);

    // The server runs 5 s ahead of the device and keeps its local time at UTC+2.
    ServerTime::Init(utc + 5000.75, utc + 5000 + 2 * 3600 * 1000);
    EXPECT_EQ(ServerTime::UtcOffsetMs, 5000);  // cut toward zero
    EXPECT_EQ(ServerTime::LocalOffsetMs, 5000 - 6 * 3600 * 1000);
    EXPECT_EQ(ServerTime::GetCurTime(), static_cast<uint64_t>(utc + 5000));
    clock->Advance(1.0);
    EXPECT_EQ(ServerTime::GetCurTime(), static_cast<uint64_t>(utc + 6000));
    EXPECT_EQ(ServerTime::GetCurLocalTime(), static_cast<uint64_t>(utc + 6000 + 2 * 3600 * 1000));

    const double later = ServerTime::DeviceUtcMs();
    ServerTime::Init(later - 1.5, later);
    EXPECT_EQ(ServerTime::UtcOffsetMs, -1);
    engine::Runtime::Shutdown();
    engine::Runtime::Initialize();
    EXPECT_EQ(ServerTime::UtcOffsetMs, 0);
    EXPECT_EQ(ServerTime::LocalOffsetMs, 0);
}

}  // namespace
