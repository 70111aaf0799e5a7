// The game-side SDK facade: the data bag, the listener's handlers and the handler object.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/MessageDelivery.h"
#include "platform/PelkSDK.h"
#include "tests/support/EngineTest.h"

namespace {

using namespace qv::pelksdk;

// Records the listener callbacks as short texts, so that a test can compare which ones ran, with
// what arguments and in what order. The tests around it cover the data bag by itself, then the
// path from a JSON message through a handler to one of these callbacks, and last the handler
// object that carries the listener. Handlers are called directly or reached by messages posted to
// that object, which are delivered on a tick. A listener must be set before the SDK can be
// initialised.
class RecordingListener : public PelkSDKListener {
public:
    std::vector<std::string> calls;
    void OnInitSuccess() override { calls.push_back("InitSuccess"); }
    void OnInitFailure(const std::string& m) override { calls.push_back("InitFailure " + m); }
    void OnLoginSuccess(const std::string& u, const std::string& t, const std::string& e) override {
        calls.push_back("LoginSuccess " + u + " " + t + " " + e);
    }
    void OnLoginFailure(const std::string& m) override { calls.push_back("LoginFailure " + m); }
    // Only the user id is recorded; the other two arguments are left unnamed because they are not
    // compared.
    void OnReLoginSuccess(const std::string& u, const std::string&, const std::string&) override {
        calls.push_back("ReLoginSuccess " + u);
    }
    void OnReLoginFailure(const std::string& m) override { calls.push_back("ReLoginFailure " + m); }
    void OnLogoutSuccess() override { calls.push_back("LogoutSuccess"); }
    void OnLogoutFailure(const std::string& m) override { calls.push_back("LogoutFailure " + m); }
    void OnPaySuccess() override { calls.push_back("PaySuccess"); }
    void OnPayFailure(const std::string& m) override { calls.push_back("PayFailure " + m); }
    void OnExitConfirm() override { calls.push_back("ExitConfirm"); }
    void OnGameExit() override { calls.push_back("GameExit"); }
    void OnExitCancel() override { calls.push_back("ExitCancel"); }
    void OnExtraEventFinished(const std::string& n, const std::string& m) override {
        calls.push_back("Extra " + n + " " + m);
    }
};

// Builds on the plain engine fixture, so there is no in-process phone and no SDK manager here.
class PelkSdkTest : public qvtest::EngineTest {};

TEST_F(PelkSdkTest, DataBagValues) {
    PelkData data;
    // A text without a value is stored as empty, while an array without a value becomes "[]", so
    // the two read back differently.
    data.SetData("missing", std::optional<std::string>());
    data.SetStringArray("none", std::nullopt);
    data.SetStringArray("two", std::vector<std::string>{"a", "b"});
    data.SetInt("i", -3);
    data.SetBool("b", true);
    data.SetData("f", "2.5");
    data.SetData("x", "abc");
    struct Case {
        const char* key;
        std::string text;
        double number;
    };
    // Values are kept as text, so true reads back as "1". GetFloat answers 0 for text that is no
    // number and for a key that was never set.
    for (const Case& c : {Case{"missing", "", 0}, Case{"none", "[]", 0}, Case{"two", R"(["a","b"])", 0},
                          Case{"i", "-3", -3}, Case{"b", "1", 1}, Case{"f", "2.5", 2.5}, Case{"x", "abc", 0},
                          Case{"absent", "", 0}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(data.GetData(c.key), c.text);
        EXPECT_DOUBLE_EQ(data.GetFloat(c.key), c.number);
    }
    EXPECT_EQ(data.GetInt("i"), -3);
    // Unlike GetFloat, GetInt answers no value for "abc", so a caller can tell a failed read from
    // a real 0.
    EXPECT_FALSE(data.GetInt("x"));
    EXPECT_TRUE(data.GetBool("b"));
    EXPECT_EQ(data.DataToString().find("data_ins_key"), std::string::npos) << "no serial number";

    // Empty text counts as success and leaves an empty dictionary, which also drops the values set
    // above.
    EXPECT_TRUE(data.StringToData(""));
    EXPECT_EQ(data.DataToString(), "{}");
    // Valid JSON that is no object is the one input here that answers false.
    EXPECT_FALSE(data.StringToData("[1, 2]"));
    EXPECT_EQ(data.DataToString(), "{}");
    // Text that is no JSON answers true yet leaves the bag without a dictionary, so a true result
    // does not mean there is data to read.
    EXPECT_TRUE(data.StringToData("not json"));
    EXPECT_FALSE(data.AttMap());
    EXPECT_EQ(data.DataToString(), "") << "no dictionary";
    // Reading from a bag without a dictionary gives empty text and does not fail.
    EXPECT_EQ(data.GetData("any"), "");
}

TEST_F(PelkSdkTest, HandlersFollowTheResultCode) {
    PelkSDK::Inst().SetListener<RecordingListener>();
    // The listener lives as a component on the handler object, so the test fetches that instance
    // instead of making one.
    auto* listener = PelkSDK::Inst().handler()->GetComponent<RecordingListener>();
    ASSERT_TRUE(listener);
    const std::pair<int, const char*> exits[] = {{401, "ExitConfirm"}, {402, "ExitCancel"}, {403, "GameExit"}};
    for (const auto& [code, call] : exits) {
        listener->calls.clear();
        EXPECT_TRUE(listener->ExitHandler(R"({"result_code": )" + std::to_string(code) + "}"));
        EXPECT_EQ(listener->calls, std::vector<std::string>{call});
    }
    listener->calls.clear();
    // 100 is none of the exit codes: the message counts as handled, but no callback runs.
    EXPECT_TRUE(listener->ExitHandler(R"({"result_code": 100})"));
    // Without a result code the handler answers false and calls neither the success nor the
    // failure callback.
    EXPECT_FALSE(listener->LoginHandler(R"({"user_id": "u"})")) << "no result code";
    EXPECT_TRUE(listener->calls.empty());

    // Through the handler object's messages.
    engine::MessageDelivery::Post("PelkSDKEventHandler", "LoginHandler",
                                  R"({"result_code": 100, "user_id": "u", "access_token": "t", "extra_params": "e"})");
    engine::MessageDelivery::Post("PelkSDKEventHandler", "PayHandler", R"({"result_code": 501, "result_msg": "no"})");
    // The method name is matched as text, so it has to be spelled exactly like this. Extra events
    // carry no result code.
    engine::MessageDelivery::Post("PelkSDKEventHandler", "ExtraEventHanler", R"({"event_name": "n", "event_msg": "m"})");
    // Posted messages wait for the tick and arrive in the order in which they were posted, as the
    // list below expects.
    Tick();
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"LoginSuccess u t e", "PayFailure no", "Extra n m"}));
}

TEST_F(PelkSdkTest, TheHandlerObjectIsMadeOnce) {
    // Has to run before a listener is set: this is the refusal, and the same call succeeds further
    // down.
    EXPECT_FALSE(PelkSDK::Inst().InitSDK());
    EXPECT_TRUE(log.Contains("You haven't set PelkSDKListener !!!"));
    PelkSDK::Inst().SetListener<RecordingListener>();
    engine::GameObject* first = PelkSDK::Inst().handler();
    // Setting the same listener type again must reuse the object and add no second component, or
    // each message could be handled twice.
    PelkSDK::Inst().SetListener<RecordingListener>();
    EXPECT_EQ(PelkSDK::Inst().handler(), first);
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<RecordingListener>().size(), 1u);
    EXPECT_EQ(first->name(), "PelkSDKEventHandler");
    EXPECT_TRUE(PelkSDK::Inst().InitSDK());
    EXPECT_EQ(PelkSDK::Inst().ChannelName(), "vanta_editor");
    EXPECT_EQ(PelkSDK::Inst().SDKVersion(), "vanta_editor_v1.0");
    EXPECT_EQ(PelkSDK::Inst().ChannelID(), 0);
    EXPECT_FALSE(PelkSDK::Inst().SDKType()) << "the empty platform configuration has no sdk_type";
    EXPECT_FALSE(PelkSDK::Inst().IsPelkOldMode());
}

}  // namespace
