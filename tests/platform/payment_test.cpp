// Payments built from the scripts' product JSON, each bag compared byte for byte with the text
// the in-process phone received: pay kinds, item counts and names, the product table, the
// debug price in debug and release builds, refused payments (answered 1 one frame later) and
// the pay callback address.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "foundation/Client.h"
#include "foundation/DebugConfig.h"
#include "foundation/ProductConfig.h"
#include "net/Player.h"
#include "net/proto/Packet.pb.h"
#include "tests/platform/PlatformFixture.h"

namespace {

using Json = nlohmann::ordered_json;
using qv::SDKManager;

// Sends product JSON through SDKManager::Pay and compares the bag that reaches the in-process
// phone, as text, with one put together here. SetUp supplies the user, zone, player values and
// role record the bag draws on, and each case changes the product, the configuration or one of
// those records. Base, ProductMembers and Joined build the expected members, while Pay notes the
// serial number that Expected puts in front. Results reach the callback in later frames, so tests
// that look at them tick first.
class PaymentTest : public qvtest::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        SDKManager::userAttribute = SDKManager::UserAttribute{"u-7", "Ash", "tok-secret"};
        qv::Client::Zone = 3;
        qv::Client::ZoneName = "Kanto";
        qv::Player& me = qv::Player::Self();
        me.SetId(42);
        me.SetNickName("Red");
        Packet::PlayerValuesSync sync;
        // Values the bag is built from: 500 returns as saved_balance and 2 as vip_level, so a
        // mixed-up key shows in the comparison.
        for (auto [key, value] : {std::pair{1u, 500}, std::pair{5u, 13}, std::pair{17u, 2}}) {
            auto* entry = sync.add_values();
            entry->set_key(key);
            entry->set_value(value);
        }
        sync.set_source(-1);
        me.GetValues().OnValuesSync(sync);
        SDKManager::roleAttribute() = SDKManager::RoleAttribute{42, 13, "Red", "1700", ""};
    }
    void TearDown() override {
        // The zone is static state and would otherwise carry over into tests that expect none.
        qv::Client::Zone = 0;
        qv::Client::ZoneName.clear();
        PlatformTest::TearDown();
    }

    // The members mix texts and numbers, as in amount "6" and count 60, while the bag is expected
    // to hold texts throughout.
    static Json Product() {
        return Json{{"pay_type", "1"},  {"id", "p-9"},      {"item_local_id", "gem60"},
                    {"amount", "6"},    {"desc", "A pile"}, {"ratio", 10},
                    {"type", 1},        {"count", 60},      {"name", "Gems"},
                    {"cp_order", "o-1"}};
    }
    // The members sent for every pay kind; kinds 3 and 4 send no others. Their order matters,
    // because the comparison is made on the dumped text.
    static Json Base(const std::string& payType = "1") {
        return Json{{"pay_type", payType}, {"server_id", "3"},           {"server_name", "Kanto"},
                    {"user_id", "u-7"},    {"session_id", "tok-secret"}, {"role_id", "42"},
                    {"role_name", "Red"},  {"role_level", "13"},         {"saved_balance", "500"}};
    }
    // Follows the default product: count 60 and name Gems join to "60Gems", and cp_order becomes
    // bill_number. The callback address is empty as long as no channel configures one.
    static Json ProductMembers() {
        return Json{{"item_id", "p-9"}, {"item_local_id", "gem60"}, {"real_price", "6"},     {"item_desc", "A pile"},
                    {"ratio", "10"},    {"item_count", "60"},       {"coin_num", "60"},      {"item_name", "60Gems"},
                    {"vip_level", "2"}, {"bill_number", "o-1"},     {"cp_callback_url", ""}, {"gift_id", ""}};
    }
    // A key already in the first object is replaced in its place and a new key goes to the end,
    // which keeps the order that the text comparison relies on.
    static Json Joined(Json a, const Json& b) {
        for (auto& [k, v] : b.items()) a[k] = v;
        return a;
    }

    // Pays and answers the text the phone received; none when nothing was sent.
    std::optional<std::string> Pay(const std::string& product, std::vector<int>* answers = nullptr) {
        size_t before = device.calls().size();
        // Must be read before Pay: the counter's present value is the serial number the next bag
        // will carry.
        serial = qv::PelkSDKMgr::PelkBaseData::instanceCounter();
        // Only the pointer is captured, and the answer arrives after this helper has returned, so
        // the caller's vector must outlive the frames it ticks.
        SDKManager::Instance().Pay(product, [answers](int32_t result) {
            if (answers) answers->push_back(result);
        });
        // Looks only at calls made since the start, so the bag of an earlier payment is not taken
        // for this one.
        for (size_t i = before; i < device.calls().size(); ++i)
            if (device.calls()[i].method == "PayItem") return device.calls()[i].args.at(0);
        return std::nullopt;
    }
    std::string Expected(const Json& members) const {
        // The serial number has to be the first member of the bag.
        Json bag{{"data_ins_key", std::to_string(serial)}};
        return Joined(bag, members).dump();
    }

    int32_t serial = 0;
};

TEST_F(PaymentTest, EachProductGivesItsBagByteForByte) {
    struct Case {
        const char* name;
        std::function<void(Json&)> product;  // changes to the default product
        std::function<void()> setUp;
        std::function<void(Json&)> bag;  // changes to base + product members; null: base only
        bool baseOnly = false;
    };
    const Case cases[] = {
        {"pay kind 3 reads no price",
         [](Json& p) {
             // Everything but the pay kind is gone, and the payment must still be sent: this kind
             // needs no product members.
             p = Json{{"pay_type", "3"}};
         },
         nullptr, [](Json& b) { b = Base("3"); }, true},
        {"pay kind 4 reads no price",
         [](Json& p) {
             // A price that does not read would refuse a payment of kind 1; here it goes
             // unnoticed.
             p = Json{{"pay_type", "4"}, {"amount", "bad"}};
         },
         nullptr, [](Json& b) { b = Base("4"); }, true},
        {"type 1: count and name joined", nullptr, nullptr, nullptr},
        {"type 2: one item under its own name", [](Json& p) { p["type"] = 2; }, nullptr,
         [](Json& b) {
             // Only the count and name change; coin_num still carries the product's 60.
             b["item_count"] = "1";
             b["item_name"] = "Gems";
         }},
        {"a type that is no integer counts as not 1", [](Json& p) { p["type"] = "one"; }, nullptr,
         [](Json& b) {
             b["item_count"] = "1";
             b["item_name"] = "Gems";
         }},
        {"product table with an entry", nullptr,
         [] { ASSERT_TRUE(qv::ProductConfig::Instance().Load(R"({"gem60": "store.gem60"})")); },
         [](Json& b) { b["item_id"] = "store.gem60"; }},
        {"product table without an entry takes the local id", nullptr,
         [] { ASSERT_TRUE(qv::ProductConfig::Instance().Load(R"({"other": "store.other"})")); },
         [](Json& b) { b["item_id"] = "gem60"; }},
        {"a price of 6.99 as a number", [](Json& p) { p["amount"] = 6.99; }, nullptr,
         [](Json& b) { b["real_price"] = "6.99"; }},
        {"a price text with trailing zeros", [](Json& p) { p["amount"] = "12.50"; }, nullptr,
         [](Json& b) { b["real_price"] = "12.5"; }},
        {"the debug price in a debug build, default value", nullptr,
         [] {
             // The loop does not put this switch back between cases, so a case that depends on the
             // build type has to set it itself.
             engine::Application::isDebugBuild = true;
             ASSERT_TRUE(qv::DebugConfig::Instance().Load(R"({"pay_debug_flag": 1})"));
         },
         [](Json& b) { b["real_price"] = "1"; }},
        {"the debug price in a debug build, given value", nullptr,
         [] {
             engine::Application::isDebugBuild = true;
             ASSERT_TRUE(qv::DebugConfig::Instance().Load(R"({"pay_debug_flag": 1, "pay_debug_flag_value": "0.01"})"));
         },
         [](Json& b) { b["real_price"] = "0.01"; }},
        {"the debug price is ignored in a release build", nullptr,
         [] {
             engine::Application::isDebugBuild = false;
             ASSERT_TRUE(qv::DebugConfig::Instance().Load(R"({"pay_debug_flag": 1})"));
         },
         nullptr},
        {"no user: empty user fields", nullptr, [] { SDKManager::userAttribute.reset(); },
         [](Json& b) {
             b["user_id"] = "";
             b["session_id"] = "";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Marks the product table as not loaded. Otherwise the table cases would make later ones
        // look up item_id there instead of sending the product's own id.
        qv::ProductConfig::hasSeverConfig() = false;
        // Drops the debug price flags that an earlier case loaded.
        ASSERT_TRUE(qv::DebugConfig::Instance().Load("{}"));
        SDKManager::userAttribute = SDKManager::UserAttribute{"u-7", "Ash", "tok-secret"};
        if (c.setUp) c.setUp();
        Json product = Product();
        if (c.product) c.product(product);
        // For base-only cases the change function then replaces the whole bag with one of its own
        // pay kind.
        Json bag = c.baseOnly ? Base() : Joined(Base(), ProductMembers());
        if (c.bag) c.bag(bag);
        log.Clear();
        auto sent = Pay(product.dump());
        ASSERT_TRUE(sent);
        EXPECT_EQ(*sent, Expected(bag));
        // The session token belongs in the bag sent to the phone but must not show up in the log.
        EXPECT_FALSE(log.Contains("tok-secret"));
    }
}

TEST_F(PaymentTest, TheReleaseBuildWarnsAboutTheDebugPrice) {
    engine::Application::isDebugBuild = false;
    ASSERT_TRUE(qv::DebugConfig::Instance().Load(R"({"pay_debug_flag": 1})"));
    // The flag only causes a warning; the payment itself still goes out.
    ASSERT_TRUE(Pay(Product().dump()));
    EXPECT_TRUE(log.Contains("[SDKManager] pay_debug_flag is ignored in a release build"));
}

TEST_F(PaymentTest, APaymentThatCannotBeBuiltSendsNothingAndAnswersOneNextFrame) {
    struct Case {
        const char* name;
        std::string product;
        std::function<void()> setUp;
        const char* logged;
    };
    // Gives the default product with one member taken out, so each case fails for a single reason.
    auto without = [](const char* key) {
        Json p = Product();
        p.erase(key);
        return p.dump();
    };
    Json badPrice = Product();
    badPrice["amount"] = "six";
    Json nullName = Product();
    // A null member must be refused in the same way as a missing one.
    nullName["name"] = nullptr;
    const Case cases[] = {
        {"no JSON", "not json", nullptr, "the product is no JSON object"},
        {"a JSON array", "[1, 2]", nullptr, "the product is no JSON object"},
        {"a price that does not read", badPrice.dump(), nullptr, "商品价格获取失败，无法支付：'six' is no number"},
        {"no price", without("amount"), nullptr, "商品价格获取失败，无法支付：no price"},
        {"no desc", without("desc"), nullptr, "the product has no \"desc\""},
        {"no count", without("count"), nullptr, "the product has no \"count\""},
        {"no pay kind", without("pay_type"), nullptr, "the product has no \"pay_type\""},
        {"no id without a product table", without("id"), nullptr, "the product has no \"id\""},
        {"a null name", nullName.dump(), nullptr, "the product has no \"name\""},
        {"no role record", Product().dump(), [] { SDKManager::roleAttribute().reset(); },
         "no role has entered the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored before each case's own set-up, because one case removes the role record and any
        // case added after it would be refused for that reason.
        SDKManager::roleAttribute() = SDKManager::RoleAttribute{42, 13, "Red", "1700", ""};
        if (c.setUp) c.setUp();
        log.Clear();
        std::vector<int> answers;
        // No PayItem call may reach the phone for a refused product.
        EXPECT_FALSE(Pay(c.product, &answers));
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(answers.empty()) << "the refusal is answered in a later frame, not inside Pay";
        TickFrames(2);
        // Exactly one answer with the value 1; a callback run twice would also fail here.
        EXPECT_EQ(answers, std::vector<int>{1});
    }
    // With a product table the id is not needed.
    SDKManager::roleAttribute() = SDKManager::RoleAttribute{42, 13, "Red", "1700", ""};
    qv::ProductConfig::Instance().Load(R"({"gem60": "store.gem60"})");
    EXPECT_TRUE(Pay(without("id")));
}

TEST_F(PaymentTest, TheCallbackGetsTheDeviceAnswerOfASentPayment) {
    // The device's result codes on the left, and what the callback receives on the right: 100
    // becomes 0, 501 becomes 1 and 502 becomes 2.
    const std::pair<int, int> cases[] = {{100, 0}, {501, 1}, {502, 2}};
    for (const auto& [code, expected] : cases) {
        qv::DeviceStandIn::Reply reply;
        reply.resultCode = code;
        // The reply has to be in place before Pay, since it is the answer to that very payment.
        device.Script("NotifyPayResult", reply);
        std::vector<int> answers;
        ASSERT_TRUE(Pay(Product().dump(), &answers));
        TickFrames(2);
        EXPECT_EQ(answers, std::vector<int>{expected}) << code;
    }
}

TEST_F(PaymentTest, ThePayCallbackAddressMustBeHttpOrHttps) {
    // A refused address does not stop the payment: the bag goes out with an empty cp_callback_url,
    // and a warning is logged.
    struct Case {
        const char* url;
        const char* sent;
        bool warned;
    } cases[] = {{"https://pay.example/cb", "https://pay.example/cb", false},
                 {"http://pay.example/cb", "http://pay.example/cb", false},
                 {"file:///etc/passwd", "", true},
                 {"javascript:alert(1)", "", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // The address is remembered once found: each case starts a fresh session.
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        // The entry carries this client's own sdk and channel ids, so that it applies to the
        // running client.
        Json channels = Json::array({Json{
            {"sdk_id", qv::Client::sdkid()}, {"channel_id", qv::Client::Channel()}, {"pay_callback_url", c.url}}});
        ASSERT_TRUE(qv::DebugConfig::Instance().Load(Json{{"channels", channels}}.dump()));
        auto sent = Pay(Product().dump());
        ASSERT_TRUE(sent);
        EXPECT_EQ(Json::parse(*sent)["cp_callback_url"], c.sent);
        EXPECT_EQ(log.Contains("pay_callback_url is no http or https address"), c.warned);
    }
}

}  // namespace
