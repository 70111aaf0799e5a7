/*
 * Checks ProtoCodec byte for byte: what it writes, what it reads back and which bodies it refuses.
 * Expected bytes come from fixture files or are spelled out, and several tests decode a body and
 * encode it again, to show what a round trip keeps and what it drops. The tests on invalid UTF-8
 * also work on static state, the clock and the limiter of ProtobufLog, so they set it up before
 * their checks and put it back after them.
 */
#include <google/protobuf/dynamic_message.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/ProtobufLog.h"
#include "net/ProtoCodec.h"
#include "net/proto/Packet.pb.h"
#include "tests/support/LogCapture.h"

// The fixtures under data/codec were encoded by protoc from the text files beside them
// (make_codec_fixtures.sh), independently of the client's codec.
namespace {

using Bytes = std::vector<uint8_t>;
namespace P = Packet;

// A missing file fails the test without stopping it and yields no bytes. Binary mode keeps bytes
// such as 0x0A as they are on any platform.
Bytes Fixture(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/codec/" + name + ".bin", std::ios::binary);
    EXPECT_TRUE(in) << name;
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Bytes Encode(const google::protobuf::Message& m) {
    auto bytes = qv::ProtoCodec::Serialize(m);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : Bytes{};
}

TEST(ProtoCodec, FieldsHoldingTheirDefaultAreNotWritten) {
    P::LoginReq req;
    // Set, but to its default: has_zone() is true and still nothing of it goes out.
    req.set_zone(0);
    req.set_platform(3);
    req.set_account("hero");
    req.set_password("pw");
    req.set_sdk_id(31);
    req.set_mode(P::LoginReq::MODE_LOGIN_ONLY);
    EXPECT_EQ(Encode(req), Fixture("login_req"));
    // The caller's message keeps what it set.
    EXPECT_TRUE(req.has_zone());

    P::LoginReq reg;
    reg.set_zone(-2);
    reg.set_account("hero");
    reg.set_password("");
    reg.set_mode(P::LoginReq::MODE_LOGIN_REGISTER);
    EXPECT_EQ(Encode(reg), Fixture("login_req_register"));

    P::CreateRoleRep rep;
    rep.set_errcode(P::CreateRoleRep::SUCCESS);
    rep.set_roleid(501);
    rep.set_nickname("Hero");
    rep.set_create_time(1767225600);
    EXPECT_EQ(Encode(rep), Fixture("create_role_rep"));

    // Defaults inside repeated nested messages are dropped too.
    P::ListRoleRep list;
    auto* a = list.add_rolelist();
    a->set_id(1);
    a->set_nickname("A");
    a->set_role(2);
    auto* b = list.add_rolelist();
    b->set_id(2);
    b->set_nickname("B");
    // Role 0 is dropped, while the element itself stays with its id and name.
    b->set_role(0);
    EXPECT_EQ(Encode(list), Fixture("list_role_rep"));
}

TEST(ProtoCodec, EmptyMessagesAndAllDefaultMessagesEncodeToNothing) {
    EXPECT_TRUE(Encode(P::ListRoleReq()).empty());
    EXPECT_TRUE(Encode(P::QueueInfoReq()).empty());
    EXPECT_TRUE(Encode(P::LogoutReq()).empty());
    EXPECT_TRUE(Encode(P::ClientPing()).empty());
    P::TokenLoginReq req;
    req.set_isfirst(false);
    EXPECT_TRUE(Encode(req).empty());
    // An empty byte payload is a payload, not an absent one.
    P::ScriptCallNtf call;
    call.set_buff("");
    // 0x0A is field 1 with a length, 0x00 that length. So a set but empty bytes field goes out,
    // where the false set above does not.
    EXPECT_EQ(Encode(call), (Bytes{0x0A, 0x00}));
}

TEST(ProtoCodec, DefaultsWrittenByThePeerDecode) {
    auto req = qv::ProtoCodec::Deserialize<P::LoginReq>(Fixture("login_req_defaults_written"));
    ASSERT_TRUE(req);
    EXPECT_EQ(req->zone(), 0);
    EXPECT_EQ(req->account(), "hero");
    EXPECT_EQ(req->sdk_id(), 31);
    // Not the bytes that came in: the defaults the peer wrote are dropped, which leaves the
    // shorter login_req.
    EXPECT_EQ(Encode(*req), Fixture("login_req"));
}

TEST(ProtoCodec, UnknownFieldsAreKeptAndWrittenBack) {
    Bytes token = Fixture("token_extras");
    auto decoded = qv::ProtoCodec::Deserialize<P::Token>(token);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->accid(), 9001u);
    EXPECT_EQ(decoded->accname(), "hero");
    EXPECT_EQ(decoded->expirytime(), 1767225600000u);
    // Comparing the whole body covers the fields P::Token has no accessor for.
    EXPECT_EQ(Encode(*decoded), token);

    // The login road hands the token of the login reply back unchanged.
    auto rep = qv::ProtoCodec::Deserialize<P::LoginRep>(Fixture("login_rep_token_extras"));
    ASSERT_TRUE(rep);
    EXPECT_EQ(rep->errcode(), P::LoginRep::SUCCESS);
    EXPECT_EQ(rep->userid(), "u-9001");
    // Copying the token message takes its unknown fields along; setting the known ones one by one
    // would lose them.
    P::TokenLoginReq req;
    *req.mutable_token() = rep->token();
    req.set_isfirst(true);
    EXPECT_EQ(Encode(req), Fixture("token_login_req_extras"));

    auto base = qv::ProtoCodec::Deserialize<P::PlayerBaseInfoSync>(Fixture("player_base_info_extra"));
    ASSERT_TRUE(base);
    EXPECT_EQ(base->id(), 77u);
    EXPECT_EQ(base->role(), 3u);
    EXPECT_EQ(base->nickname(), "Hero");
    EXPECT_EQ(base->autograph(), "hi");
    EXPECT_EQ(base->createtime(), 1767225600u);
}

TEST(ProtoCodec, NegativeSourceIsATenByteVarint) {
    Bytes body = Fixture("player_values_silent");
    auto sync = qv::ProtoCodec::Deserialize<P::PlayerValuesSync>(body);
    ASSERT_TRUE(sync);
    EXPECT_EQ(sync->source(), -1);
    ASSERT_EQ(sync->values_size(), 2);
    EXPECT_EQ(sync->values(1).value(), -3);
    EXPECT_EQ(Encode(*sync), body);
    // 0x10 is field 2 as a varint. A negative int32 is widened to 64 bits before writing; at 7
    // bits a byte, nine bytes of 0xFF carry 63 ones and the last 0x01 the 64th.
    const Bytes tail = {0x10, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    EXPECT_TRUE(std::equal(tail.rbegin(), tail.rend(), body.rbegin()));
}

// The codec is stricter than stock proto2 parsing, which keeps an unlisted enum number or a wrong
// wire type as an unknown field and succeeds. Here both make the decode fail, with a logged error.
TEST(ProtoCodec, BodiesTheContractForbidsDoNotDecode) {
    struct Case {
        const char* what;
        Bytes body;
        // Lambdas without captures turn into plain function pointers, so each row can name its own
        // message type.
        bool (*decode)(const Bytes&);
    };
    // The nested row is field 2 with 2 bytes, inside it field 1 as the varint 7. The cut one
    // announces 5 bytes and brings 2. In the truncated varint 0xFF has its top bit set, which
    // promises another byte that does not come.
    const Case cases[] = {
        {"enumeration value 9 is not a Reason", Fixture("logout_ntf_reason9"),
         [](const Bytes& b) { return qv::ProtoCodec::Deserialize<P::LogoutNtf>(b).has_value(); }},
        {"wrong wire type for a known tag", Fixture("enter_role_rep_wrong_type"),
         [](const Bytes& b) { return qv::ProtoCodec::Deserialize<P::EnterRoleRep>(b).has_value(); }},
        {"wrong wire type inside a nested message",
         {0x12, 0x02, 0x08, 0x07},
         [](const Bytes& b) { return qv::ProtoCodec::Deserialize<P::LoginRep>(b).has_value(); }},
        {"cut in the middle of a field", Bytes{0x1A, 0x05, 'H', 'e'},
         [](const Bytes& b) { return qv::ProtoCodec::Deserialize<P::PlayerBaseInfoSync>(b).has_value(); }},
        {"truncated varint", Bytes{0x08, 0xFF},
         [](const Bytes& b) { return qv::ProtoCodec::Deserialize<P::QueueInfoSync>(b).has_value(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qvtest::LogCapture log;
        EXPECT_FALSE(c.decode(c.body));
        EXPECT_TRUE(log.Contains("Protobuf deserialize error ")) << c.what;
    }
    // A member value decodes.
    auto ok = qv::ProtoCodec::Deserialize<P::LogoutNtf>(Fixture("logout_ntf_reason2"));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->reason(), P::LogoutNtf::LOGOUT_REPLACE);
    // An empty body is a message with every field absent.
    auto empty = qv::ProtoCodec::Deserialize<P::PlayerValuesSync>(Bytes{});
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->has_source());
    // The getter gives 0 for an absent field, so has_source() is needed to tell absent from a
    // written 0. As Serialize leaves defaults out, a source of 0 sent by this codec arrives as
    // absent.
    EXPECT_EQ(empty->source(), 0);
}

// Messages built from descriptors at run time all share one C++ class: the codec must tell
// their types apart by descriptor, also when they alternate with each other and with the
// generated classes of the same types.
TEST(ProtoCodec, DynamicMessagesFollowTheSameRulesPerType) {
    // Must outlive the messages built from it, so it is declared before them.
    google::protobuf::DynamicMessageFactory factory;
    // Fills the message with the stock parser, so the Encode calls below test the codec's writing
    // alone.
    auto make = [&](const google::protobuf::Descriptor* d, const Bytes& body) {
        std::unique_ptr<google::protobuf::Message> m(factory.GetPrototype(d)->New());
        EXPECT_TRUE(m->ParseFromArray(body.data(), static_cast<int>(body.size()))) << d->full_name();
        return m;
    };
    // Stock proto2 writes every set field, defaults included.
    P::ListRoleRep list;
    auto* role = list.add_rolelist();
    role->set_id(1);
    role->set_nickname("A");
    role->set_role(2);
    role = list.add_rolelist();
    role->set_id(2);
    role->set_nickname("B");
    role->set_role(0);
    const std::string stock = list.SerializeAsString();
    const Bytes listBody(stock.begin(), stock.end());

    // The second round meets each type after the others have been through, so rules remembered for
    // one type and applied to another would show.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto login = make(P::LoginReq::descriptor(), Fixture("login_req_defaults_written"));
        EXPECT_EQ(Encode(*login), Fixture("login_req"));
        auto roles = make(P::ListRoleRep::descriptor(), listBody);
        EXPECT_EQ(Encode(*roles), Fixture("list_role_rep"));
        EXPECT_EQ(Encode(list), Fixture("list_role_rep"));

        // One object takes the refused body and then a good one: a failed decode must not keep it
        // from being used again.
        std::unique_ptr<google::protobuf::Message> logout(factory.GetPrototype(P::LogoutNtf::descriptor())->New());
        {
            qvtest::LogCapture log;
            EXPECT_FALSE(qv::ProtoCodec::DeserializeInto(Fixture("logout_ntf_reason9"), *logout));
            EXPECT_TRUE(log.Contains("is not a member of"));
        }
        EXPECT_TRUE(qv::ProtoCodec::DeserializeInto(Fixture("logout_ntf_reason2"), *logout));
        // The token's unknown fields survive a dynamic round trip too.
        auto token = make(P::Token::descriptor(), Fixture("token_extras"));
        EXPECT_EQ(Encode(*token), Fixture("token_extras"));
    }
}

}  // namespace

namespace {

// A text field that is not UTF-8 is logged, in every build, and the body still decodes: the
// peer's bytes stay readable. Nested and repeated text fields are checked too.
TEST(ProtoCodec, InvalidUtf8InStringFieldsIsLoggedAndKept) {
    engine::ProtobufLog::Install();
    engine::ProtobufLog::Reset();
    // A clock that stands still keeps the log limiter in one window, however slow the run.
    auto clock = engine::Clock::InstallManual();
    struct Case {
        const char* what;
        std::function<bool()> run;
        const char* field;
    };
    const Case cases[] = {
        {"singular",
         [] {
             // Field 1, 2 bytes long; 0xFF and 0xFE occur in no UTF-8 text.
             auto token = qv::ProtoCodec::Deserialize<P::Token>(Bytes{0x0A, 0x02, 0xFF, 0xFE});
             return token && token->signature() == "\xFF\xFE";
         },
         "Token.signature"},
        {"nested in a repeated message",
         [] {
             P::ListRoleRep list;
             list.add_rolelist()->set_nickname("ok");
             // 0xC3 opens a two-byte character whose second byte is absent. The "ok" before it
             // must not be logged, as one line is expected in all.
             list.add_rolelist()->set_nickname("\xC3");
             std::string bytes = list.SerializeAsString();
             auto decoded = qv::ProtoCodec::Deserialize<P::ListRoleRep>(Bytes(bytes.begin(), bytes.end()));
             return decoded && decoded->rolelist_size() == 2 && decoded->rolelist(1).nickname() == "\xC3";
         },
         "nickname"},
        {"on the way out",
         [] {
             P::LoginReq req;
             req.set_account("\xED\xA0\x80");  // an encoded surrogate is not UTF-8
             return qv::ProtoCodec::Serialize(req).has_value();
         },
         "LoginReq.account"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines from the previous row would otherwise count against this one's share of the
        // window.
        engine::ProtobufLog::Reset();
        qvtest::LogCapture log;
        EXPECT_TRUE(c.run());
        EXPECT_EQ(log.Count("contains invalid UTF-8 data"), 1u);
        EXPECT_TRUE(log.Contains(c.field));
    }
    {
        engine::ProtobufLog::Reset();
        qvtest::LogCapture log;
        auto token = qv::ProtoCodec::Deserialize<P::Token>(Bytes{0x0A, 0x03, 0xE2, 0x82, 0xAC});  // the euro sign
        ASSERT_TRUE(token);
        EXPECT_FALSE(log.Contains("UTF-8"));
    }
    // The clock and the limiter are shared with the tests that follow, so both are put back.
    engine::Clock::Install(nullptr);
    engine::ProtobufLog::Reset();
}

// A peer sending many bodies with bad text gets a bounded number of lines into the client's
// log, and a count of the rest.
TEST(ProtoCodec, InvalidUtf8InStringFieldsLogsAtALimitedRate) {
    engine::ProtobufLog::Install();
    engine::ProtobufLog::Reset();
    auto clock = engine::Clock::InstallManual();
    qvtest::LogCapture log;
    const Bytes body = {0x0A, 0x02, 0xFF, 0xFE};  // Token.signature = the bytes FF FE
    constexpr int kBodies = 100;
    // Time does not move in the loop, so the 100 bodies fall into one window and those past
    // kLinesPerWindow are held back.
    for (int i = 0; i < kBodies; ++i) qv::ProtoCodec::Deserialize<P::Token>(body);
    EXPECT_EQ(log.Count("[protobuf]"), static_cast<size_t>(engine::ProtobufLog::kLinesPerWindow));
    EXPECT_TRUE(log.Contains("invalid UTF-8"));

    log.Clear();
    // A full window later, the next bad body brings the count of the held-back lines and a line of
    // its own again.
    clock->Advance(engine::ProtobufLog::kWindowSeconds);
    qv::ProtoCodec::Deserialize<P::Token>(body);
    EXPECT_TRUE(log.Contains("more lines were held back"));
    EXPECT_TRUE(log.Contains("invalid UTF-8"));
    engine::Clock::Install(nullptr);
    engine::ProtobufLog::Reset();
}

}  // namespace
