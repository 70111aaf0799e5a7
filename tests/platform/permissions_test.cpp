// The runtime-permission task and the package version code against the in-process phone.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/io/Files.h"
#include "foundation/BundleConfigLoader.h"
#include "foundation/Util.h"
#include "platform/AndroidNativeCode.h"
#include "platform/AndroidPermissionMgr.h"
#include "platform/DeviceStandIn.h"
#include "platform/PlatformSetup.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::AndroidPermissionMgr;

// Writes a package record, runs the permission coroutine on a bare component and compares the
// requests that reached the in-process phone. Run starts the coroutine and ticks frames until the
// done flag set by Wrapped is seen, so the frame count measures the waits between requests. The
// record must be in place before the first Run of a test, because a later one is not read again.
// The second fixture needs no record: it sets a version code or a failing step on the phone and
// counts the handles left open.
class Host : public engine::Component {};

class PermissionsTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device.Install();
        std::filesystem::create_directories(qv::BundleConfigLoader::FolderPath());
    }
    void Record(const std::string& json) {
        ASSERT_TRUE(engine::Files::WriteFileAtomic(qv::BundleConfigLoader::FolderPath() + "PkgCustomCfg.json", json));
    }
    // Runs the task on a host; answers the frames it took (with 0.05 s frames) to end.
    int Run(int maxFrames = 100) {
        // One test may call Run twice, and a true left over from the first run would end the loop
        // before the second task had done anything.
        done = false;
        auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
        // A task that ends without waiting sets done during this call, so the loop is never
        // entered and the answer is 0.
        host->StartCoroutine(Wrapped());
        int frames = 0;
        while (!done && frames < maxFrames) {
            Tick(0.05);
            ++frames;
        }
        // -1 marks a task still running after maxFrames (100 frames are 5 s) and fails the lower
        // bounds as well as the check for 0.
        return done ? frames : -1;
    }
    engine::Task Wrapped() {
        co_await AndroidPermissionMgr::RequestPermissionScript();
        done = true;
    }

    qv::DeviceStandIn device;
    bool done = false;
};

TEST_F(PermissionsTest, ListedPermissionsAreAskedInOrderWithAWaitAfterEach) {
    // One name comes bare and one with its prefix; the phone must see the prefix exactly once on
    // both.
    Record(R"({"needShowPermisson": 1,
               "androidPermissions": "READ_PHONE_STATE;android.permission.WRITE_EXTERNAL_STORAGE"})");
    const int frames = Run();
    // Three 0.2 s waits of scaled time: 0.6 s in 0.05 s frames.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(device.requested, (std::vector<std::string>{"android.permission.READ_PHONE_STATE",
                                                          "android.permission.WRITE_EXTERNAL_STORAGE"}));
    EXPECT_TRUE(log.Contains("RequestUserPermission:android.permission.READ_PHONE_STATE"));
    EXPECT_TRUE(log.Contains("RequestPermissionScript>>>"));
}

TEST_F(PermissionsTest, EmptyEntriesAreSkippedWithoutTheirWait) {
    // Splitting gives six pieces, four of them empty. If those waited too, there would be seven
    // waits of 4 frames, 28 in all, well over the limit of 16.
    Record(R"({"needShowPermisson": 1, "androidPermissions": ";A;;B;;"})");
    const int frames = Run();
    // The waits of A, of B and the last one: 0.6 s in 0.05 s frames.
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(device.requested, (std::vector<std::string>{"android.permission.A", "android.permission.B"}));
}

TEST_F(PermissionsTest, GrantedPermissionsAreNotAskedButTheWaitsStay) {
    Record(R"({"needShowPermisson": 1, "androidPermissions": "A;B"})");
    device.granted = {"android.permission.A", "android.permission.B"};
    EXPECT_GE(Run(), 12);
    EXPECT_TRUE(device.requested.empty());
    // Scaled time: at half speed the same waits take twice the frames.
    engine::Time::timeScale = 0.5f;
    EXPECT_GE(Run(), 24);
    // The log is not cleared between the two runs, so this covers both.
    EXPECT_FALSE(log.Contains("RequestUserPermission"));
}

TEST_F(PermissionsTest, SwitchedOffEmptyOrWithoutARecordTheTaskEndsAtOnce) {
    struct Case {
        const char* record;  // null: no record
        bool warned;
    };
    for (const Case& c : {Case{R"({"needShowPermisson": 0, "androidPermissions": "A"})", false},
                          Case{R"({"needShowPermisson": 1, "androidPermissions": ""})", false}, Case{nullptr, true}}) {
        SCOPED_TRACE(c.record ? c.record : "no record");
        // The record is kept once read, so without a fresh start the second and third cases would
        // still see the first one's.
        engine::Runtime::Initialize();
        device.Install();
        std::filesystem::remove(qv::BundleConfigLoader::FolderPath() + "PkgCustomCfg.json");
        if (c.record) Record(c.record);
        EXPECT_EQ(Run(), 0) << "ends inside its first step";
        EXPECT_TRUE(device.requested.empty());
        EXPECT_EQ(log.Contains("[AndroidPermissionMgr] the package has no customisation record"), c.warned);
    }
}

TEST_F(PermissionsTest, TheRecordIsReadOncePerProcess) {
    Record(R"({"needShowPermisson": 1, "androidPermissions": "A"})");
    Run();
    Record(R"({"needShowPermisson": 1, "androidPermissions": "B"})");
    // Should the first request have left A granted, the second run would skip it and the list
    // would hold one entry.
    device.granted.clear();
    Run();
    // Had the second record been read, the last entry would be B.
    EXPECT_EQ(device.requested, (std::vector<std::string>{"android.permission.A", "android.permission.A"}));
}

class VersionCodeTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        device.Install();
    }
    qv::DeviceStandIn device;
};

TEST_F(VersionCodeTest, TheVersionCodeReleasesEveryHandleAlsoWhenAStepFails) {
    device.versionCode = 42;
    EXPECT_EQ(qv::AndroidNativeCode::GetVersionCode(), 42);
    EXPECT_EQ(device.liveHandles(), 0);
    for (const char* step : {"currentActivity", "getApplicationContext", "getPackageManager",
                             "android.content.pm.PackageManager", "GET_ACTIVITIES", "getPackageName",
                             "getPackageInfo", "versionCode"}) {
        SCOPED_TRACE(step);
        // The assignment replaces the previous step, so one step fails per pass and the handles
        // taken before it must still be released.
        device.failing = {step};
        EXPECT_FALSE(qv::AndroidNativeCode::GetVersionCode());
        EXPECT_EQ(device.liveHandles(), 0);
        EXPECT_TRUE(log.Contains("[AndroidNativeCode]"));
    }
    EXPECT_FALSE(qv::IOSNativeCode::GetBuildNumber());
}

TEST_F(VersionCodeTest, TheFoundationReadsTheVersionCodeFromThePhone) {
    qv::RegisterPlatformWithFrame();
    device.versionCode = 7;
    EXPECT_EQ(qv::Util::GetVersionCodeOrBuildNumber(), "7");
    device.failing = {"versionCode"};
    // The second read goes to the phone again: it gives the fallback text and not the 7 read
    // before.
    EXPECT_EQ(qv::Util::GetVersionCodeOrBuildNumber(), "0");
}

}  // namespace
