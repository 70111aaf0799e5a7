// Device grading and graphics levels: the memory table (worked out once), resolutions fitted to
// the screen at each graphics level, out-of-range levels, the kept resolution after a pause,
// the shader, texture, anti-aliasing and power-save tables, and the machine's address.
#include <gtest/gtest.h>

#include <climits>

#include "engine/assets/Shader.h"
#include "engine/core/Application.h"
#include "engine/graphics/SystemInfo.h"
#include "engine/io/Dns.h"
#include "platform/DeviceTool.h"
#include "render/DynamicResolution.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using qv::DeviceLevel;
using qv::DeviceTool;

// Sets the memory size, platform version, screen size or name lookup that a device would report,
// calls DeviceTool, and compares the engine settings and log lines that result. The screen size is
// both input and output: the tests set it, and applying a level overwrites it. DeviceTool also
// remembers the memory level, the first screen size seen and the resolution to keep, so tables
// whose cases depend on these run TearDown and SetUp between cases.
class DeviceToolTest : public qvtest::PlatformTest {
protected:
    static void Screen(int w, int h) {
        engine::Screen::width = w;
        engine::Screen::height = h;
    }
    static std::pair<int, int> Now() { return {engine::Screen::width, engine::Screen::height}; }
};

TEST_F(DeviceToolTest, TheMemoryLevelFollowsTheInstalledMemoryAndIsWorkedOutOnce) {
    // The bounds are inclusive: 1024 is still Low, 1025 to 2048 Medium, and 2049 is High. Platform
    // version 19 makes the device Low however much memory it has, as with 8192.
    struct Case {
        int memory;
        int sdk;
        DeviceLevel level;
        const char* logged;
    } cases[] = {
        {1024, 30, DeviceLevel::Low, "[DeviceTool]DeviceLevel:Low, memory:1024"},
        {1025, 30, DeviceLevel::Medium, "[DeviceTool]DeviceLevel:Medium, memory:1025"},
        {2048, 30, DeviceLevel::Medium, "[DeviceTool]DeviceLevel:Medium, memory:2048"},
        {2049, 30, DeviceLevel::High, "[DeviceTool]DeviceLevel:High, memory:2049"},
        {8192, 19, DeviceLevel::Low, "[DeviceTool]DeviceLevel:Low, memory:8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.memory);
        // The level is kept once worked out, so each case after the first needs a new session; the
        // first uses the one the test framework has already set up.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        log.Clear();
        engine::SystemInfo::systemMemorySize = c.memory;
        device.sdkInt = c.sdk;
        EXPECT_EQ(DeviceTool::MemoryLevel(), c.level);
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("[DeviceTool]android version:" + std::to_string(c.sdk)));
        // Changes both inputs after the first answer. For 1025 at version 30 they become 4096 at
        // version 19, which would grade as Low, so a Medium answer must be the kept one.
        engine::SystemInfo::systemMemorySize = c.memory > 2048 ? 512 : 4096;
        device.sdkInt = c.sdk == 19 ? 30 : 19;
        EXPECT_EQ(DeviceTool::MemoryLevel(), c.level) << "cached for the process";
        // Covers the cases where the changed inputs would give the same level again, such as 1024
        // turning into 4096 at version 19: a second grading would log a second line.
        EXPECT_EQ(log.Count("[DeviceTool]DeviceLevel:"), 1u);
    }
}

TEST_F(DeviceToolTest, ThePlatformVersionIsReadEachTime) {
    EXPECT_FALSE(DeviceTool::IsLowAndroidLevel());
    device.sdkInt = 19;
    EXPECT_TRUE(DeviceTool::IsLowAndroidLevel());
    // The version is still 19 but can no longer be read; an unreadable version counts as not low.
    device.failing.insert("SDK_INT");
    EXPECT_FALSE(DeviceTool::IsLowAndroidLevel());
    EXPECT_TRUE(log.Contains("[DeviceTool] the platform version cannot be read"));
}

TEST_F(DeviceToolTest, GraphicLevelsFitTheResolutionToTheScreen) {
    // Here w and h are the fitted size before it is held to the screen. One side of the level's
    // target is kept and the other grows to the screen's ratio, rounded up: 750 x 2340 / 1080 =
    // 1625, while 1334 x 1080 / 1920 = 750.4 gives 751.
    struct Case {
        int screenW, screenH, level;
        int w, h;
    } cases[] = {
        {2340, 1080, 2, 1625, 750},   // widened, smaller than the screen
        {2340, 1080, 0, 2340, 1080},  // widened to the screen itself
        {1920, 1080, 2, 1334, 751},   // a ratio a little wider than 16:9 grows the height
        {1280, 720, 1, 1280, 720},    // the target is larger than the screen
        {1920, 1080, 3, 1040, 585},   // the same ratio keeps the target
        {1080, 2340, 2, 1334, 2891},  // a portrait screen heightens, but the width
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " level " + std::to_string(c.level));
        // The first screen size seen stays the one that levels are fitted to, so a new screen
        // needs a new session.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        Screen(c.screenW, c.screenH);
        DeviceTool::ApplyGraphicLevel(c.level);
        int w = c.w, h = c.h;
        // If either side reaches the screen, both sides take the screen's size. The portrait case
        // fits to 1334 x 2891, which exceeds 1080 x 2340, so 1080 x 2340 is expected.
        if (w >= c.screenW || h >= c.screenH) w = c.screenW, h = c.screenH;
        EXPECT_EQ(Now(), std::make_pair(w, h));
        // The dynamic resolution must take the new size as its upper limit, or it would scale from
        // an outdated one.
        EXPECT_EQ(qv::DynamicResolution::MaxWidth(), w);
        EXPECT_EQ(qv::DynamicResolution::MaxHeight(), h);
        // Resolution levels count the other way from graphic levels: with a maximum of 4, graphic
        // level 0 is resolution level 4 and graphic level 3 is 1.
        EXPECT_TRUE(log.Contains("ResolutionScale:" + std::to_string(DeviceTool::MaxResolutionLv() - c.level)));
        EXPECT_TRUE(log.Contains("Resolution:" + std::to_string(w) + "," + std::to_string(h)));
        EXPECT_TRUE(
            log.Contains("RawResolution:(" + std::to_string(c.screenW) + ".0, " + std::to_string(c.screenH) + ".0)"));
    }
}

TEST_F(DeviceToolTest, ALaterLevelFitsTheFirstScreenSizeSeen) {
    Screen(2340, 1080);
    DeviceTool::ApplyGraphicLevel(3);
    // 585 x 2340 / 1080 = 1267.5, rounded up to 1268.
    EXPECT_EQ(Now(), std::make_pair(1268, 585)) << "1040 x 585 widened to 2.1667";
    // The screen now reads 1268 x 585. Fitting to that would hold the result at the lowered size,
    // and a player could not raise the quality again.
    DeviceTool::ApplyGraphicLevel(1);
    EXPECT_EQ(Now(), std::make_pair(2340, 1080)) << "measured against 2340 x 1080, not the lowered screen";
}

TEST_F(DeviceToolTest, LevelsOutsideTheTablesAreClamped) {
    struct Case {
        int level;
        int applied;
    } cases[] = {{-1, 0}, {7, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Screen(1920, 1080);
        DeviceTool::ApplyGraphicLevel(c.level);
        EXPECT_TRUE(log.Contains("[DeviceTool] graphic level " + std::to_string(c.level) + " out of range, using " +
                                 std::to_string(c.applied)));
        // Level -1 is applied as 0 and gives 4 - 0 = 4; level 7 is applied as 3 and gives 1.
        EXPECT_TRUE(log.Contains("ResolutionScale:" + std::to_string(4 - c.applied)));
    }
    // Resolution levels run from 1 to 4, so 0 is out of range here although it is a valid graphic
    // level.
    DeviceTool::ResolutionLevel(0);
    EXPECT_TRUE(log.Contains("[DeviceTool] resolution level 0 out of range, using 1"));
    DeviceTool::ResolutionLevel(9);
    EXPECT_TRUE(log.Contains("[DeviceTool] resolution level 9 out of range, using 4"));
}

TEST_F(DeviceToolTest, TheKeptResolutionIsReappliedWhenEitherSideDiffers) {
    // The first two cases differ from the kept 1625 x 750 in one side only, so a check that needed
    // both sides to differ would fail them.
    struct Case {
        int screenW, screenH;
        bool reapplied;
    } cases[] = {{1625, 1080, true}, {1920, 750, true}, {1920, 1080, true}, {1625, 750, false}};
    Screen(2340, 1080);
    // Records the size that KeepResolution later restores.
    DeviceTool::SetResolution(1625, 750);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH));
        Screen(c.screenW, c.screenH);
        // SetResolution and the earlier cases may have logged the same line, which would hide
        // whether this call did.
        log.Clear();
        DeviceTool::KeepResolution();
        EXPECT_EQ(Now(), std::make_pair(1625, 750));
        // The screen ends at 1625 x 750 in every case, so only the log tells a re-applied size
        // from one left alone.
        EXPECT_EQ(log.Contains("ResolutionScale:(1625.0, 750.0)"), c.reapplied);
    }
    // Nothing kept yet: nothing to re-apply.
    TearDown();
    // A new session forgets the kept size, and the 800 x 600 set next must survive.
    SetUp();
    Screen(800, 600);
    DeviceTool::KeepResolution();
    EXPECT_EQ(Now(), std::make_pair(800, 600));
}

TEST_F(DeviceToolTest, ShaderAndTextureFollowTheGraphicLevelAndMemory) {
    // The texture limit is 1 at graphic level 3 or on a 1024 MB device, and 0 in the remaining
    // cases. The shader level follows the graphic level alone: 1024 MB at level 0 still gets High.
    struct Case {
        int memory;
        int level;
        int lod;
        qv::ShaderLodLevel shader;
        int textureLimit;
    } cases[] = {
        {4096, 3, 100, qv::ShaderLodLevel::Low, 1},      {4096, 2, 200, qv::ShaderLodLevel::Medium, 0},
        {4096, 1, 300, qv::ShaderLodLevel::High, 0},     {4096, 0, INT_MAX, qv::ShaderLodLevel::High, 0},
        {1024, 0, INT_MAX, qv::ShaderLodLevel::High, 1}, {1024, 2, 200, qv::ShaderLodLevel::Medium, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.memory) + " MB, level " + std::to_string(c.level));
        // The memory level is kept for the session, so a new memory size would go unnoticed
        // without this restart.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        engine::SystemInfo::systemMemorySize = c.memory;
        // From the lightest level first, so level 0 has a limit to lift.
        DeviceTool::ApplyGraphicLevel(3);
        // At 4096 MB and level 2 this brings the texture limit from 1 back to 0; at 1024 MB it
        // stays at 1.
        DeviceTool::ApplyGraphicLevel(c.level);
        EXPECT_EQ(engine::Shader::globalMaximumLOD, c.lod);
        EXPECT_EQ(DeviceTool::ShaderLevel(), c.shader);
        EXPECT_EQ(engine::QualitySettings::masterTextureLimit, c.textureLimit);
        EXPECT_TRUE(log.Contains("[SetShaerLodLevel]" + std::to_string(c.lod)));
        EXPECT_TRUE(log.Contains("[SetTextureQuality]" + std::to_string(c.textureLimit)));
    }
}

TEST_F(DeviceToolTest, TheShaderTextureAntiAliasingAndPowerSaveTables) {
    // The calls share one global limit, and 400 and 0 expect the value of the row before them, so
    // keep the rows in this order.
    const std::pair<int, int> lods[] = {{100, 100}, {400, 100}, {200, 200}, {0, 200}, {300, 300}};
    for (auto [asked, lod] : lods) {
        DeviceTool::SetShaerLodLevel(asked);
        EXPECT_EQ(engine::Shader::globalMaximumLOD, lod) << asked;
    }
    // Quality 1 and below gives limit 0, and 2 and above gives 1. The closing 0 comes after 5 to
    // show the limit being lifted again.
    const std::pair<int, int> textures[] = {{-1, 0}, {1, 0}, {2, 1}, {5, 1}, {0, 0}};
    for (auto [quality, limit] : textures) {
        DeviceTool::SetTextureQuality(quality);
        EXPECT_EQ(engine::QualitySettings::masterTextureLimit, limit) << quality;
    }
    // Levels 1, 2 and 3 give eAALevel 0, 1 and 2, with samples only at 2. Levels 0 and 4 expect
    // the same as the row before them, so the order matters here too.
    struct Aa {
        int level;
        int eAALevel;
        int samples;
    } aas[] = {{3, 2, 2}, {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {4, 1, 0}};
    for (const Aa& a : aas) {
        DeviceTool::SetAntiAliasing(a.level);
        EXPECT_EQ(DeviceTool::eAALevel(), a.eAALevel) << a.level;
        EXPECT_EQ(engine::QualitySettings::antiAliasing, a.samples) << a.level;
    }
    EXPECT_TRUE(log.Contains("[SetAntiAliasing]0"));
    // The last row left eAALevel at 1, so switching anti-aliasing on must not add samples.
    DeviceTool::EnableAntiAliasing(true);
    EXPECT_EQ(engine::QualitySettings::antiAliasing, 0) << "only at the high level";
    DeviceTool::SetAntiAliasing(3);
    // Switching off clears the samples but not the level, which is how the next call can bring
    // back 2.
    DeviceTool::EnableAntiAliasing(false);
    EXPECT_EQ(engine::QualitySettings::antiAliasing, 0);
    DeviceTool::EnableAntiAliasing(true);
    EXPECT_EQ(engine::QualitySettings::antiAliasing, 2);
    EXPECT_TRUE(log.Contains("[EnableAntiAliasing]2"));
    for (auto [on, rate] : {std::pair{true, 30}, std::pair{false, 60}}) {
        DeviceTool::PowerSaveMode(on);
        EXPECT_EQ(engine::Application::targetFrameRate, rate);
        EXPECT_TRUE(log.Contains("[PowerSaveMode]" + std::to_string(rate)));
    }
}

TEST_F(DeviceToolTest, TheAddressIsTheFirstInternetAddressOfTheMachine) {
    using engine::AddressFamily;
    // The list order decides, not the family: an IPv6 address listed first wins over a later IPv4
    // one. Entries of other families are passed over, and "NO IP" is the answer when nothing is
    // left.
    struct Case {
        std::vector<engine::HostAddress> addresses;
        const char* ip;
    } cases[] = {
        {{{AddressFamily::Other, "x"},
          {AddressFamily::InterNetwork, "192.0.2.7"},
          {AddressFamily::InterNetworkV6, "::1"}},
         "192.0.2.7"},
        {{{AddressFamily::InterNetworkV6, "2001:db8::1"}, {AddressFamily::InterNetwork, "192.0.2.7"}}, "2001:db8::1"},
        {{{AddressFamily::Other, "x"}}, "NO IP"},
        {{}, "NO IP"},
    };
    for (const Case& c : cases) {
        std::string asked;
        // The resolver holds references to this round's local variables, so it must not be used
        // after the round; the next round or the reset below replaces it.
        engine::Dns::SetResolver([&](const std::string& host) {
            asked = host;
            return c.addresses;
        });
        EXPECT_EQ(DeviceTool::IP(), c.ip);
        EXPECT_EQ(asked, engine::Dns::GetHostName());
    }
    // The machine's own lookup answers an address or "NO IP", never a failure.
    engine::Dns::SetResolver(nullptr);
    EXPECT_FALSE(DeviceTool::IP().empty());
}

TEST_F(DeviceToolTest, DeviceFactsComeFromTheEngine) {
    engine::SystemInfo::deviceModel = "Phone X";
    engine::SystemInfo::graphicsDeviceName = "Chip 9";
    Screen(1600, 900);
    EXPECT_EQ(DeviceTool::DeviceModel(), "Phone X");
    EXPECT_EQ(DeviceTool::GPUName(), "Chip 9");
    EXPECT_EQ(DeviceTool::iOSGeneration(), "Unknown");
    EXPECT_EQ(DeviceTool::RealWidth(), 1600);
    EXPECT_EQ(DeviceTool::RealHeight(), 900);
    EXPECT_EQ(DeviceTool::RawResolution().width, 1600);
    Screen(800, 450);
    // The raw size stays at 1600 after the screen shrinks, while RelResolution follows the current
    // screen.
    EXPECT_EQ(DeviceTool::RawResolution().width, 1600) << "the first size seen";
    EXPECT_EQ(DeviceTool::RelResolution().width, 800);
    EXPECT_GT(engine::SystemInfo::systemMemorySize, 0) << "read from the machine";
}

}  // namespace
