// What the platform subsystem's registration links below it: the SDK's channel id as the
// client configuration's channel source, and the device memory level for the bundle loader.
#include <gtest/gtest.h>

#include "engine/graphics/SystemInfo.h"
#include "foundation/Client.h"
#include "platform/DeviceStandIn.h"
#include "resources/ResourcesLinks.h"
#include "platform/PelkSDKMgr.h"
#include "platform/PlatformSetup.h"
#include "platform/SDKManager.h"
#include "tests/support/EngineTest.h"

namespace {

using qv::Client;
using qv::SDKManager;

class PlatformSetupTest : public qvtest::EngineTest {};

TEST_F(PlatformSetupTest, TheClientChannelsFollowTheChannelIdTheSdkReports) {
    SDKManager::SetChannelId(7);
    EXPECT_EQ(Client::SDKChannel(), 0) << "no source before the registration";
    qv::RegisterPlatformWithFrame();
    EXPECT_EQ(Client::SDKChannel(), 7);
    EXPECT_EQ(Client::Channel(), 50007);
    EXPECT_EQ(Client::Channel(), SDKManager::Instance().GetGroupChannel());
    SDKManager::SetChannelId(12);
    EXPECT_EQ(Client::SDKChannel(), 12);
    EXPECT_EQ(Client::ChannelToGetGoodsId(), 50012 + Client::groupSuffix * 100);
}

TEST_F(PlatformSetupTest, TheBundleLoaderReadsTheDeviceMemoryLevel) {
    engine::SystemInfo::systemMemorySize = 4096;
    qv::RegisterPlatformWithFrame();
    qv::DeviceStandIn device;
    device.Install();
    EXPECT_EQ(qv::ResourcesLinks::MemoryLevel(), qv::DeviceLevel::High);
    device.sdkInt = 19;
    EXPECT_EQ(qv::ResourcesLinks::MemoryLevel(), qv::DeviceLevel::High) << "worked out once";
}

}  // namespace
