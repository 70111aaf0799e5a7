// The channel-SDK bridge against the in-process phone: answer messages to their types, the
// result-code rules, custom events to the scripts, the answer log line, and the data bag.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/PelkSDKMgr.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using qv::PelkSDKMgr;
using qv::SDKManager;
using Bag = qv::PelkSDKMgr::PelkBaseData;

// Answers travel from the phone to the manager: a test posts a named message, a later Tick
// delivers it, and the effect is read from SDKManager's static members, the log or the recorded
// script calls. Requests go the other way and are checked by the method names and text arguments
// the device recorded. An answer counts only if a result code can be read from it, and 100 is the
// code for success. The bag tests at the end need no phone and use the plainer engine fixture.
class SdkBridgeTest : public qvtest::PlatformTest {};

TEST_F(SdkBridgeTest, EachAnswerMessageReachesItsType) {
    const std::pair<const char*, const char*> cases[] = {
        {"NotifyInitFinish", "Init"},   {"NotifyLogin", "Login"},           {"NotifyLogout", "Logout"},
        {"NotifyRelogin", "Relogin"},   {"NotifyVipInfo", "VipInfo"},       {"NotifyExitGame", "ExitGame"},
        {"NotifyPayResult", "Pay"},     {"NotifyCheckReview", "CheckReview"}, {"NotifyCustomEvent", "CustomEvent"},
    };
    for (const auto& [message, type] : cases) {
        SCOPED_TRACE(message);
        // Code 1 is a readable answer but not a success, so this round tests only the routing; the
        // flags checked after the loop need the later answers with code 100.
        device.Post(message, {{"result_code", 1}});
        // No type name in the table is a prefix of another, so a line logged in an earlier round
        // cannot match here.
        EXPECT_FALSE(log.Contains(std::string("eventType:") + type)) << "delivered inside the posting call";
        Tick();
        // The log line puts "eventStr:" straight after the type, so including it pins the whole
        // type name, and the count of 1 rules out a second delivery.
        EXPECT_EQ(log.Count(std::string("OnPelkSDKEvent--->eventType:") + type + "eventStr:"), 1u);
    }
    // And what the types do with a success, one by one.
    device.Post("NotifyInitFinish", {{"result_code", 100}, {"app_id", "a"}});
    device.Post("NotifyRelogin", {{"result_code", 100}});
    device.Post("NotifyCheckReview", {{"result_code", 100}});
    // One Tick delivers all three waiting answers.
    Tick();
    EXPECT_TRUE(SDKManager::isInitSucc);
    EXPECT_EQ(SDKManager::platformConfig().GetData("app_id"), "a");
    EXPECT_EQ(SDKManager::platformConfig().GetData("extra_params"), "") << "absent keys copied as empty";
    EXPECT_TRUE(SDKManager::isSwitchAcc);
    // One relogin success raises two flags with different lives: the game manager's polling
    // consumes isSwitchAcc, while hasReceiveRelogin stays until a user is accepted.
    EXPECT_TRUE(SDKManager::hasReceiveRelogin);
    EXPECT_TRUE(SDKManager::SDKSetReviewMode::isReview);
}

TEST_F(SdkBridgeTest, ResultCodeRulesDecideWhetherAnAnswerCounts) {
    // "handled" means that a result code could be read from the text, "success" that this code is
    // 100. In rows that are not handled, success only picks the starting value of isReview.
    struct Case {
        const char* text;
        bool handled;
        bool success;
    };
    // The code may be a whole number or a text holding one, so 100 and "100" both succeed. A
    // fraction, an array, an empty text or a top level that is not an object gives no code at all,
    // which differs from a failure code such as 101 or 0.
    const Case cases[] = {
        {R"({"result_code": 100})", true, true},
        {R"({"result_code": "100"})", true, true},
        {R"({"result_code": 101})", true, false},
        {R"({"result_code": 0, "x": 1})", true, false},
        {R"({"other": 100})", false, false},
        {R"({"result_code": ""})", false, false},
        {R"({"result_code": "abc"})", false, false},
        {R"({"result_code": 100.5})", false, false},
        {R"({"result_code": [100]})", false, false},
        {"not json at all", false, false},
        {"[100]", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The flags are static and outlive a round; without this reset a handled row would make
        // the next unreadable one look handled.
        SDKManager::SDKSetReviewMode::receivedCheckReview = false;
        // For code 101 the flag starts true and must end false; for 100 it starts false and must
        // end true. A handler that left it alone would fail in both cases.
        SDKManager::SDKSetReviewMode::isReview = !c.success;  // must change when handled
        device.PostText("NotifyCheckReview", c.text);
        Tick();
        EXPECT_EQ(SDKManager::SDKSetReviewMode::receivedCheckReview, c.handled);
        if (c.handled)
            EXPECT_EQ(SDKManager::SDKSetReviewMode::isReview, c.success);
        else
            EXPECT_TRUE(log.Contains("handler of 'NotifyCheckReview' on 'sdk_receiver' failed"));
    }
}

TEST_F(SdkBridgeTest, OversizedAnswersAreDropped) {
    // The padding alone is as long as the limit, so the surrounding JSON pushes the text over it.
    // The code is 100, so size is the only reason left for dropping the answer.
    std::string big = R"({"result_code": 100, "pad": ")" + std::string(PelkSDKMgr::kMaxAnswerBytes, 'x') + "\"}";
    device.PostText("NotifyCheckReview", big);
    Tick();
    EXPECT_FALSE(SDKManager::SDKSetReviewMode::receivedCheckReview);
    EXPECT_TRUE(log.Contains("too long"));
}

TEST_F(SdkBridgeTest, CustomEventsReachTheScriptsOnlyWithAResultCode) {
    // Code 0 is enough to pass the event on: the code has to be present, not successful.
    device.Post("NotifyCustomEvent", {{"result_code", 0}, {"event", "opened"}});
    device.Post("NotifyCustomEvent", {{"event", "no code"}});
    Tick();
    ASSERT_EQ(ScriptCalls().size(), 1u);
    EXPECT_EQ(ScriptCalls()[0].function, "EventManager.OnGlobalEvent");
    ASSERT_EQ(ScriptCalls()[0].texts.size(), 2u);
    EXPECT_EQ(ScriptCalls()[0].texts[0], "NotifyCustomEvent");
    // Comparing parsed values keeps the check independent of key order and spacing in the
    // forwarded text.
    auto data = nlohmann::json::parse(ScriptCalls()[0].texts[1]);
    EXPECT_EQ(data, (nlohmann::json{{"result_code", 0}, {"event", "opened"}}));
}

TEST_F(SdkBridgeTest, TheAnswerLogLineLeavesTheSessionIdOut) {
    SDKManager::Instance().Login();
    // The SDK is not initialised yet, so these frames cover the init answer, the login request it
    // releases and the login answer.
    TickFrames(3);
    ASSERT_TRUE(SDKManager::loginSDKCBInfo);
    // The session id has to stay in the kept login information, since it is the token there; only
    // the log must lack it.
    EXPECT_NE(SDKManager::loginSDKCBInfo->find("session-1"), std::string::npos);
    EXPECT_TRUE(log.Contains("eventType:LogineventStr:"));
    EXPECT_TRUE(log.Contains("user-1"));
    EXPECT_FALSE(log.Contains("session-1"));
    EXPECT_FALSE(log.Contains("session_id"));
}

TEST_F(SdkBridgeTest, TheLoginInformationCarriesUserTokenChannelAndVersion) {
    SDKManager::Instance().Login();
    TickFrames(3);
    ASSERT_TRUE(SDKManager::loginSDKCBInfo);
    EXPECT_EQ(*SDKManager::loginSDKCBInfo,
              R"({"id":"user-1","token":"session-1","data":"standin","version":"standin-1.0"})");
}

TEST_F(SdkBridgeTest, RequestsCallTheActivityMethodsWithTheirArguments) {
    PelkSDKMgr& sdk = PelkSDKMgr::Inst();
    Bag bag;
    bag.SetData("k", "v");
    EXPECT_TRUE(sdk.UploadGameInfo(bag));
    EXPECT_TRUE(sdk.ShowToolBar(true));
    EXPECT_TRUE(sdk.GetVipInfo("x"));
    EXPECT_TRUE(sdk.OnExitGame());
    ASSERT_EQ(device.calls().size(), 4u);
    EXPECT_EQ(device.calls()[0].method, "SubmitGameData");
    // The bag travels as one argument, its JSON text.
    EXPECT_EQ(device.calls()[0].args, std::vector<std::string>{bag.DataToString()});
    EXPECT_EQ(device.calls()[1].args, std::vector<std::string>{"true"});
    EXPECT_EQ(device.calls()[2].method, "CallAnyFunction");
    // GetVipInfo has no activity method of its own here: it goes through a general one that takes
    // the function name first and the argument second.
    EXPECT_EQ(device.calls()[2].args, (std::vector<std::string>{"GetVipInfo", "x"}));
    EXPECT_EQ(device.calls()[3].args, std::vector<std::string>{""});
    // The count must not grow with the number of requests, so handles made for a single call have
    // to be released by its end.
    EXPECT_EQ(device.liveHandles(), 2) << "only the player class and the activity are kept";
}

TEST_F(SdkBridgeTest, WithoutADeviceRequestsFailWithALoggedError) {
    engine::android::Bridge::Install(nullptr);
    EXPECT_FALSE(PelkSDKMgr::Inst().Login());
    EXPECT_TRUE(log.Contains("[AndroidBridge] no device installed"));
}

class SdkBagTest : public qvtest::EngineTest {};

TEST_F(SdkBagTest, BagsCarrySerialNumbersAndKeepFirstSetOrder) {
    Bag first;
    Bag second;
    // Only the difference is checked, so the result does not depend on how many bags were made
    // earlier.
    EXPECT_EQ(std::stoi(second.GetData("data_ins_key")), std::stoi(first.GetData("data_ins_key")) + 1);
    first.SetData("b", "1");
    first.SetData("a", "2");
    // Setting "b" again replaces its value but keeps its place, so the text lists b as 3 before a
    // as 2.
    first.SetData("b", "3");
    EXPECT_EQ(first.DataToString(), R"({"data_ins_key":")" + first.GetData("data_ins_key") + R"(","b":"3","a":"2"})");
}

TEST_F(SdkBagTest, ValuesHaveTheirTextForms) {
    Bag bag;
    bag.SetData("t", true);
    bag.SetData("f", false);
    bag.SetData("i", 7);
    // An empty optional reads as "" just like an absent key, but the key exists and is written out
    // as null.
    bag.SetData("n", std::optional<std::string>());
    EXPECT_EQ(bag.GetData("t"), "1");
    EXPECT_EQ(bag.GetData("f"), "0");
    EXPECT_EQ(bag.GetData("i"), "7");
    EXPECT_EQ(bag.GetData("n"), "");
    EXPECT_EQ(bag.GetData("absent"), "");
    EXPECT_TRUE(bag.GetBool("t"));
    EXPECT_FALSE(bag.GetBool("f"));
    EXPECT_EQ(bag.GetInt("i"), 7);
    EXPECT_FALSE(bag.GetInt("n"));
    EXPECT_NE(bag.DataToString().find(R"("n":null)"), std::string::npos);
}

TEST_F(SdkBagTest, StringToDataReplacesTheWholeContent) {
    Bag bag;
    bag.SetData("x", "1");
    // Empty text is accepted and empties the bag, serial number included.
    EXPECT_TRUE(bag.StringToData(""));
    EXPECT_EQ(bag.DataToString(), "{}");
    EXPECT_TRUE(bag.StringToData(R"({"n": 5, "s": "t"})"));
    EXPECT_EQ(bag.GetData("n"), "5");
    EXPECT_EQ(bag.GetData("data_ins_key"), "");
    // A refused text still clears the bag: the earlier n and s are gone afterwards.
    EXPECT_FALSE(bag.StringToData("[1]"));
    EXPECT_EQ(bag.DataToString(), "{}");
    Bag copy;
    bag.StringToData(R"({"k": "v"})");
    // The copy takes over the source's content entirely and loses the serial number it was made
    // with.
    copy.copyData(bag);
    EXPECT_EQ(copy.DataToString(), R"({"k":"v"})");
}

}  // namespace
