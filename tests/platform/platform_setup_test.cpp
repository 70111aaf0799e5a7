// What the platform subsystem's registration links below it: the SDK's channel id as the
// client configuration's channel source.
#include <gtest/gtest.h>

#include "foundation/Client.h"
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

}  // namespace

namespace {

class AnalyticsTest : public qvtest::EngineTest {};

TEST_F(AnalyticsTest, PurchaseEventsUploadAndLogsCarryNoText) {
    qv::PelkSDKMgr& sdk = qv::PelkSDKMgr::Inst();
    sdk.LogEvents("10004", R"({"price": 6, "item_name": "gems", "game_order_id": "o-1"})");
    sdk.LogEvents("10004", R"({"item_name": "gems"})");
    sdk.LogEvents("10005", R"({"price": 6})");
    EXPECT_EQ(sdk.Uploads(), 1);
    EXPECT_FALSE(log.Contains("gems"));
    qv::ThinkingData::SetGroupID(9, true);
    EXPECT_EQ(qv::ThinkingData::GroupID(), 0);
    qv::ThinkingData::SetGroupID(9, false);
    EXPECT_TRUE(log.Contains("[SSTDMgr]SetGroupID,m_groupid:9"));
}

}  // namespace
