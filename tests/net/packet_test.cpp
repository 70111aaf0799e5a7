/*
 * Checks the packet layer from its byte form up to the dispatch of messages. The plain tests
 * compare heads and packets with literal bytes and parse them back. The fixture tests use the id
 * table behind PacketHandlerFactory: constructing a handler enters it in the table, and Process or
 * Find then shows which handler holds an id. MessageManager sits on top of that table and builds
 * handlers from provided creators when OnStart runs, so the creators have to be provided before
 * that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "frame/FrameRegistry.h"
#include "net/MessageManager.h"
#include "net/NetSetup.h"
#include "net/PacketData.h"
#include "net/PacketHandler.h"
#include "net/PacketHandlerFactory.h"
#include "net/PacketHead.h"
#include "tests/support/EngineTest.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The expected form has six bytes, with the low byte of each word first: id 500 is 0x01F4, so its
// form begins F4 01.
struct HeadCase {
    uint16_t id, seq, ack;
    Bytes form;
};

TEST(PacketHead, ByteFormIsThreeLittleEndianWords) {
    const HeadCase cases[] = {
        {1, 2, 3, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00}},
        {0xFFFF, 0x1234, 0, {0xFF, 0xFF, 0x34, 0x12, 0x00, 0x00}},
        {500, 0x8000, 0xFFFE, {0xF4, 0x01, 0x00, 0x80, 0xFE, 0xFF}},
    };
    for (const HeadCase& c : cases) {
        qv::PacketHead head(c.id, c.seq, c.ack);
        auto form = head.ToArray();
        EXPECT_EQ(Bytes(form.begin(), form.end()), c.form);
        qv::PacketHead back;
        Bytes withTail = c.form;
        withTail.push_back(0xAA);  // bytes after the sixth are ignored
        ASSERT_TRUE(back.ParseFromArray(withTail));
        EXPECT_EQ(back._id, c.id);
        EXPECT_EQ(back._seq, c.seq);
        EXPECT_EQ(back._ack, c.ack);
    }
    // A failed parse must leave the head as it was. Five bytes are one short of the six needed, so
    // the id stays 9.
    qv::PacketHead untouched(9, 9, 9);
    EXPECT_FALSE(untouched.ParseFromArray(Bytes{1, 2, 3, 4, 5}));
    EXPECT_EQ(untouched._id, 9);
}

TEST(PacketData, ParsesHeadAndBodyAndRoundTrips) {
    // Six bytes are the smallest whole packet, a head with an empty body; five give no packet at
    // all.
    auto six = qv::PacketData::Parse(Bytes{7, 0, 1, 0, 2, 0});
    ASSERT_TRUE(six);
    EXPECT_EQ(six->_head._id, 7);
    EXPECT_TRUE(six->_body.empty());
    EXPECT_EQ(six->Length(), 6u);

    EXPECT_FALSE(qv::PacketData::Parse(Bytes{7, 0, 1, 0, 2}));

    // Length counts head and body, here 6 + 4 = 10. The sequence 65535 is the largest the word can
    // hold and has to survive the round trip unchanged.
    qv::PacketData packet(qv::PacketHead(101, 65535, 40), Bytes{0x0A, 0x02, 'h', 'i'});
    Bytes bytes = packet.ToArray();
    EXPECT_EQ(bytes.size(), packet.Length());
    EXPECT_EQ(bytes, (Bytes{0x65, 0x00, 0xFF, 0xFF, 0x28, 0x00, 0x0A, 0x02, 'h', 'i'}));
    auto back = qv::PacketData::Parse(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->_head._id, 101);
    EXPECT_EQ(back->_head._seq, 65535);
    EXPECT_EQ(back->_head._ack, 40);
    EXPECT_EQ(back->_body, packet._body);
}

// Records what it received, tagged with its name.
class RecordingHandler : public qv::PacketHandler {
public:
    RecordingHandler(uint16_t id, std::string name, std::vector<std::string>& out)
        : PacketHandler(id), name_(std::move(name)), out_(out) {}
    void OnMessage(std::span<const uint8_t> body) override {
        out_.push_back(name_ + ":" + std::to_string(body.size()));
    }

private:
    std::string name_;
    // A reference to the fixture's vector, so a handler must not receive messages once that vector
    // is gone.
    std::vector<std::string>& out_;
};

class HandlerTableTest : public qvtest::EngineTest {
protected:
    std::vector<std::string> calls;
};

TEST_F(HandlerTableTest, ProcessCallsTheOneHandlerOfTheIdAndTheLastRegistrationWins) {
    // The bare new is enough, because the base constructor enters the handler under its id. The
    // second one takes the place of the first, so both calls below are recorded as "second".
    new RecordingHandler(8, "first", calls);
    new RecordingHandler(8, "second", calls);
    qv::PacketHandlerFactory::Process(8, Bytes{});
    qv::PacketHandlerFactory::Process(8, Bytes{1, 2, 3});
    EXPECT_EQ(calls, (std::vector<std::string>{"second:0", "second:3"}));

    // Nothing handles id 0 here: Process logs the id and returns normally, and the count of calls
    // stays at 2.
    qv::PacketHandlerFactory::Process(0, Bytes{1});
    EXPECT_TRUE(log.Contains("[消息处理]消息未处理，消息ID = 0"));
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(HandlerTableTest, HandlerFailurePassesToTheCaller) {
    struct Throwing : qv::PacketHandler {
        Throwing() : PacketHandler(30) {}
        void OnMessage(std::span<const uint8_t>) override { throw std::runtime_error("bad body"); }
    };
    new Throwing();
    // Process lets an exception from OnMessage through, so its caller has to deal with it.
    EXPECT_THROW(qv::PacketHandlerFactory::Process(30, Bytes{}), std::runtime_error);
}

TEST_F(HandlerTableTest, TableIsEmptiedWithTheRuntime) {
    new RecordingHandler(8, "h", calls);
    ASSERT_NE(qv::PacketHandlerFactory::Find(8), nullptr);
    // The restart begins a new session, and a handler registered in the old one must not be found
    // in it.
    engine::Runtime::Shutdown();
    engine::Runtime::Initialize();
    EXPECT_EQ(qv::PacketHandlerFactory::Find(8), nullptr);
}

TEST_F(HandlerTableTest, MessageManagerCreatesEveryProvidedHandlerInTheFixedOrder) {
    std::vector<uint16_t> created;
    for (const auto& slot : qv::MessageManager::HandlerOrder()) {
        // A copy of the id, so the lambda keeps the number itself and not a reference to the
        // loop's slot.
        uint16_t id = slot.id;
        qv::MessageManager::ProvideHandler(id, [id, &created, this] {
            created.push_back(id);
            return static_cast<qv::PacketHandler*>(new RecordingHandler(id, "h", calls));
        });
    }
    qv::MessageManager::Instance()->OnStart();
    // The creation order is not numeric, for example 22 comes before 8, while Ids reports
    // ascending ids. That is why the same list is compared once as it stands and once sorted.
    const std::vector<uint16_t> order = {4, 6, 16, 19, 20, 22, 8, 10, 12, 14, 101, 1, 102, 103, 104, 105, 106, 107};
    EXPECT_EQ(created, order);
    std::vector<uint16_t> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(qv::PacketHandlerFactory::Ids(), sorted);

    // Starting again replaces every handler.
    qv::PacketHandler* before = qv::PacketHandlerFactory::Find(4);
    qv::MessageManager::Instance()->OnStart();
    EXPECT_NE(qv::PacketHandlerFactory::Find(4), before);
    EXPECT_EQ(qv::PacketHandlerFactory::Ids().size(), 18u);
}

TEST_F(HandlerTableTest, MissingOrMisplacedHandlersAreLogged) {
    // Id 9 belongs to no slot, which is reported by ProvideHandler itself, before OnStart.
    qv::MessageManager::ProvideHandler(
        9, [this] { return static_cast<qv::PacketHandler*>(new RecordingHandler(9, "x", calls)); });
    EXPECT_TRUE(log.Contains("message id 9 has no handler slot"));
    // The creator for slot 4 builds a handler for id 5. The mismatch can be seen once the creator
    // has run, so its message is looked for after OnStart.
    qv::MessageManager::ProvideHandler(
        4, [this] { return static_cast<qv::PacketHandler*>(new RecordingHandler(5, "x", calls)); });
    qv::MessageManager::Instance()->OnStart();
    EXPECT_TRUE(log.Contains("PacketHandlerLoginRep was provided for id 4 but handles id 5"));
    EXPECT_TRUE(log.Contains("PacketHandlerGuildVarsSync (message id 107) is not provided"));
    EXPECT_EQ(qv::PacketHandlerFactory::Find(9), nullptr);
}

TEST_F(HandlerTableTest, GameManagerGetsTheOneMessageManager) {
    // Registration makes the module creatable by name. What comes back must be the singleton
    // itself, since a second manager would be a different object from Instance().
    qv::RegisterNetWithFrame();
    auto module = qv::FrameRegistry::CreateGameModule("MessageManager");
    ASSERT_TRUE(module);
    EXPECT_EQ(module.get(), qv::MessageManager::Instance().get());
}

}  // namespace
