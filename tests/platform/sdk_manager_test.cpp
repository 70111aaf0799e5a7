// The SDK manager stepping frames against the in-process phone: the login road with and
// without a ready SDK, failure actions, logouts, the game manager's polling, pay and review
// answers, the accepted user and the channel defaults.
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "foundation/DebugConfig.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "platform/PlatformSetup.h"
#include "platform/SDKEventController.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using qv::DeviceStandIn;
using qv::SDKManager;

// Requests go through the manager to the scripted phone, frames are stepped until the answers
// arrive, and the outcome is read from static flags, stored callbacks and the calls the phone
// recorded. A login with no ready SDK runs in two stages: InitSDK goes out first, and its
// successful answer releases the Login request. Script sets how the phone replies to a request,
// while Post sends an answer nobody asked for. The manager's state is static, so a test that needs
// a clean start halfway calls ResetState and then Instance. The logout and relogin flags wait
// there until the game manager polls them.
class SdkManagerTest : public qvtest::PlatformTest {
protected:
    SDKManager& sdk() { return SDKManager::Instance(); }
    int Count(const std::string& method) const {
        int n = 0;
        for (const auto& m : device.ActivityMethods()) n += m == method;
        return n;
    }
};

TEST_F(SdkManagerTest, LoginBeforeTheInitAnswerInitialisesFirstAndSucceedsOnce) {
    int succeeded = 0;
    sdk().Login([&] { ++succeeded; });
    // The login request is held back: only InitSDK has reached the device, and isInitRetry records
    // that a login is waiting for the answer.
    EXPECT_EQ(device.ActivityMethods(), std::vector<std::string>{"InitSDK"});
    EXPECT_TRUE(SDKManager::isInitRetry);
    // Four frames leave room for both answers, first init and then login.
    TickFrames(4);
    EXPECT_EQ(Count("InitSDK"), 1);
    EXPECT_EQ(Count("Login"), 1);
    EXPECT_EQ(succeeded, 1);
    EXPECT_TRUE(SDKManager::isInitSucc);
    EXPECT_FALSE(SDKManager::isInitRetry);
    EXPECT_TRUE(SDKManager::SDKSetReviewMode::receivedCheckReview);
    EXPECT_FALSE(SDKManager::SDKSetReviewMode::isReview) << "the phone is not in review by default";
    // Initialised now: the next login goes straight to the device.
    sdk().Login([&] { ++succeeded; });
    EXPECT_EQ(device.ActivityMethods().back(), "Login");
    TickFrames(2);
    EXPECT_EQ(succeeded, 2);
    EXPECT_EQ(Count("InitSDK"), 1);
}

TEST_F(SdkManagerTest, TwoLoginsBeforeTheInitAnswerLogInOnce) {
    int succeeded = 0;
    sdk().Login([&] { ++succeeded; });
    sdk().Login([&] { ++succeeded; });
    // Each early login sends its own InitSDK, but the two init answers release a single Login.
    // Both callbacks raise the same counter, so 1 means that only one of them ran.
    EXPECT_EQ(Count("InitSDK"), 2);
    TickFrames(4);
    EXPECT_EQ(Count("Login"), 1);
    EXPECT_EQ(succeeded, 1);
}

TEST_F(SdkManagerTest, ALoginWithoutCallbackKeepsTheEarlierOne) {
    std::vector<int> ran;
    sdk().Login([&] { ran.push_back(1); });
    // A login without a callback must not overwrite the stored one with nothing, or the first
    // caller would never hear of the success.
    sdk().Login();
    TickFrames(4);
    EXPECT_EQ(ran, std::vector<int>{1});
    // A success with nothing stored still keeps the login information.
    SDKManager::loginSDKCBInfo.reset();
    sdk().Login();
    TickFrames(2);
    // The callback is used up by its first success, so this second one does not run it again.
    EXPECT_EQ(ran, std::vector<int>{1});
    EXPECT_TRUE(SDKManager::loginSDKCBInfo);
}

TEST_F(SdkManagerTest, AFailedLoginOrInitRunsTheFailActionOnce) {
    struct Case {
        const char* message;
        int code;
    };
    // The two rows break the login at different stages: in the first the init answer fails and
    // Login is never released, in the second init succeeds and the login answer itself fails. Both
    // must end in the same fail action.
    for (const Case& c : {Case{"NotifyInitFinish", 101}, Case{"NotifyLogin", 202}}) {
        SCOPED_TRACE(c.message);
        // Without the reset the second round would start with the state the first one left behind.
        SDKManager::ResetState();
        SDKManager::Instance();
        DeviceStandIn::Reply failing;
        failing.resultCode = c.code;
        device.Script(c.message, failing);
        int failed = 0;
        int succeeded = 0;
        sdk().SetLoginFailedListener([&] { ++failed; });
        sdk().Login([&] { ++succeeded; });
        TickFrames(4);
        EXPECT_EQ(failed, 1);
        EXPECT_EQ(succeeded, 0);
        EXPECT_FALSE(SDKManager::loginSDKCBInfo);
        // A failed init must also drop the waiting login, otherwise a later init success would log
        // in unasked.
        EXPECT_FALSE(SDKManager::isInitRetry);
        // The fail action was forgotten: a second failure runs nothing.
        sdk().Login();
        TickFrames(4);
        EXPECT_EQ(failed, 1);
        // The default reply is put back because the second round needs a successful init to get as
        // far as its failing login.
        device.Script(c.message, DeviceStandIn::Reply{});
    }
}

TEST_F(SdkManagerTest, LogoutAnswersSetTheFlagOrResetTheManager) {
    sdk().Login();
    TickFrames(4);
    ASSERT_TRUE(SDKManager::loginSDKCBInfo);
    DeviceStandIn::Reply failing;
    failing.resultCode = -100;
    device.Script("NotifyLogout", failing);
    // Set by hand so that the reset has something visible to clear.
    SDKManager::hasCallSDKLogin = true;
    // This logout resets the manager whatever the answer's code is, here -100, and its own marker
    // is cleared along with the rest.
    sdk().LogoutDoNotNeedRep();
    TickFrames(2);
    EXPECT_TRUE(SDKManager::hasCallInitialize) << "reset although the answer failed";
    EXPECT_FALSE(SDKManager::hasCallSDKLogin);
    EXPECT_FALSE(SDKManager::logoutDoNotNeedRep);
    EXPECT_FALSE(SDKManager::loginSDKCBInfo);
    EXPECT_TRUE(SDKManager::isInitSucc) << "the init result stays";

    // The reset above left this flag true. Lowering it lets the check below show that an ordinary
    // logout with a failed answer resets nothing.
    SDKManager::hasCallInitialize = false;
    sdk().Logout();
    TickFrames(2);
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_FALSE(SDKManager::hasCallInitialize);
    device.Script("NotifyLogout", DeviceStandIn::Reply{});
    sdk().Logout();
    TickFrames(2);
    EXPECT_TRUE(SDKManager::isLogoutSucc);
}

TEST_F(SdkManagerTest, TheGameManagerActsOnLogoutAndReloginOnlyWhenNotPausedAndInGame) {
    qv::RegisterPlatformWithFrame();
    bool inGame = true;
    int logouts = 0;
    // The links capture local variables, so the test can switch inGame between steps and count the
    // logouts.
    qv::FrameLinks::Get().isInGame = [&] { return inGame; };
    qv::FrameLinks::Get().logout = [&] { ++logouts; };
    engine::GameObject::Create("GameManager")->AddComponent<qv::GameManager>();
    // This frame lets the new component start before any flag is raised.
    Tick();

    // While paused the answer still arrives and raises the flag, but nobody consumes it. The first
    // frame after the pause clears it, resets the manager and logs out once.
    engine::Application::NotifyPause(true);
    sdk().Logout();
    TickFrames(3);
    EXPECT_TRUE(SDKManager::isLogoutSucc) << "kept while paused";
    EXPECT_EQ(logouts, 0);
    engine::Application::NotifyPause(false);
    Tick();
    EXPECT_FALSE(SDKManager::isLogoutSucc);
    EXPECT_TRUE(SDKManager::hasCallInitialize);
    EXPECT_EQ(logouts, 1);

    // Outside the game the relogin flag is consumed without a logout, so the event is not saved up
    // for the next time the game is entered.
    inGame = false;
    device.Post("NotifyRelogin", {{"result_code", 100}});
    TickFrames(2);
    EXPECT_FALSE(SDKManager::isSwitchAcc) << "consumed outside the game too";
    EXPECT_TRUE(SDKManager::hasReceiveRelogin);
    EXPECT_EQ(logouts, 1);
    inGame = true;
    device.Post("NotifyRelogin", {{"result_code", 100}});
    TickFrames(2);
    EXPECT_EQ(logouts, 2);
    // A relogin with any code but success raises no flag; 301 leaves the count at 2.
    device.Post("NotifyRelogin", {{"result_code", 301}});
    TickFrames(2);
    EXPECT_EQ(logouts, 2);
}

TEST_F(SdkManagerTest, PayAnswersGiveTheCallbackZeroOneOrTwo) {
    // Success maps to 0 and 502 to 2, while 501 and 503 both come out as 1.
    const std::pair<int, int> cases[] = {{100, 0}, {501, 1}, {502, 2}, {503, 1}};
    std::vector<int> got;
    SDKManager::roleAttribute() = SDKManager::RoleAttribute{};
    for (const auto& [code, expected] : cases) {
        DeviceStandIn::Reply reply;
        reply.resultCode = code;
        device.Script("NotifyPayResult", reply);
        sdk().Pay(R"({"pay_type": "3"})", [&](int32_t result) { got.push_back(result); });
        TickFrames(2);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), expected) << code;
    }
    // Four payments gave four results, so no answer ran its callback twice.
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(device.calls().back().method, "PayItem");
    ASSERT_EQ(device.calls().back().args.size(), 1u);
    EXPECT_NE(device.calls().back().args[0].find(R"("pay_type":"3")"), std::string::npos);
    // Without a stored callback an answer does nothing.
    SDKManager::ResetState();
    // Nothing else touches the manager before the answer is posted, so it is made again here to be
    // in place for it.
    SDKManager::Instance();
    device.Post("NotifyPayResult", {{"result_code", 100}});
    TickFrames(2);
    EXPECT_EQ(got.size(), 4u);
}

TEST_F(SdkManagerTest, ReviewAnswersSetBothReviewFlags) {
    // Only 100 means that review mode is on. Codes 0 and 7 switch it off, yet they still count as
    // received answers.
    for (const auto& [code, review] : {std::pair{100, true}, std::pair{0, false}, std::pair{7, false}}) {
        SDKManager::SDKSetReviewMode::receivedCheckReview = false;
        DeviceStandIn::Reply reply;
        reply.resultCode = code;
        device.Script("NotifyCheckReview", reply);
        // Initialising is what leads to the review answer, so each round calls Init again.
        sdk().Init();
        TickFrames(2);
        EXPECT_TRUE(SDKManager::SDKSetReviewMode::receivedCheckReview) << code;
        EXPECT_EQ(SDKManager::SDKSetReviewMode::isReview, review) << code;
    }
    EXPECT_TRUE(SDKManager::SDKSetReviewMode::needCheckReview());
}

TEST_F(SdkManagerTest, ADelayedOrMissingAnswerWaitsAccordingly) {
    DeviceStandIn::Reply later;
    // A delay of 5 means the answer is missing after five frames and there after the sixth; with
    // no delay it comes on the next frame.
    later.delayFrames = 5;
    device.Script("NotifyInitFinish", later);
    DeviceStandIn::Reply none;
    // The phone takes the request but stays silent, so the received flag is still false after
    // eleven frames.
    none.answer = false;
    device.Script("NotifyCheckReview", none);
    sdk().Init();
    TickFrames(5);
    EXPECT_FALSE(SDKManager::isInitSucc);
    Tick();
    EXPECT_TRUE(SDKManager::isInitSucc);
    TickFrames(5);
    EXPECT_FALSE(SDKManager::SDKSetReviewMode::receivedCheckReview);
}

TEST_F(SdkManagerTest, TheAcceptedUserIsKeptAndOnlyIdAndNameAreLogged) {
    // These values are raised by hand so that the checks below can see them cleared when the user
    // is accepted.
    SDKManager::hasCallSDKLogin = true;
    SDKManager::hasReceiveRelogin = true;
    SDKManager::loginSDKCBInfo = "info";
    SDKManager::supportThirdPay = true;
    int checks = 0;
    SDKManager::links().checkIsSupportThirdPay = [&](const std::string&) { ++checks; };
    sdk().OnSDKLoginGame("u-7", "Ann", "secret-token");
    ASSERT_TRUE(SDKManager::userAttribute);
    // The token is kept with the user, while the log line holds only the id and name, joined
    // without separators.
    EXPECT_EQ(SDKManager::userAttribute->userToken, "secret-token");
    EXPECT_TRUE(log.Contains("OnSDKLoginGame:user_id:u-7user_name:Ann"));
    EXPECT_FALSE(log.Contains("secret-token"));
    EXPECT_FALSE(SDKManager::hasCallSDKLogin);
    EXPECT_FALSE(SDKManager::hasReceiveRelogin);
    EXPECT_FALSE(SDKManager::loginSDKCBInfo);
    EXPECT_FALSE(SDKManager::SupportThirdPay()) << "\"tolvatechpay\" absent";
    // Third-party payment was switched off before its check could be asked, so the link is never
    // called.
    EXPECT_EQ(checks, 0);
    EXPECT_FALSE(SDKManager::SupportWebActivity());
    EXPECT_TRUE(device.calls().empty()) << "nothing goes to the device";
}

TEST_F(SdkManagerTest, ChannelDefaultsAndExitGoUpwards) {
    EXPECT_EQ(SDKManager::ChannelId(), 0);
    EXPECT_EQ(sdk().GetGroupChannel(), 50000);
    EXPECT_EQ(SDKManager::ChannelName(), "Tolva");
    EXPECT_EQ(SDKManager::sdkChannelName, "Tolva");
    int exits = 0;
    // The manager does not end the game itself; it calls this link, which the upper layer fills
    // in.
    SDKManager::links().exitGame = [&] { ++exits; };
    sdk().ExitGame();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(log.Contains("ExitGame--->"));
}

TEST_F(SdkManagerTest, TheReceiverIsMadeOnceAndSurvives) {
    SDKManager& first = SDKManager::Instance();
    EXPECT_EQ(&first, &SDKManager::Instance());
    // Asking for the instance repeatedly must not create a second receiver, since answers are
    // addressed to the object by its name.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<qv::SDKEventController>().size(), 1u);
    ASSERT_NE(engine::GameObject::Find("sdk_receiver"), nullptr);
}

}  // namespace
