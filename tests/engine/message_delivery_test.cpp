// Named messages to objects: delivered at the start of a later frame to the registered
// components of the named object; failures logged with the message name.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/MessageDelivery.h"
#include "engine/core/Object.h"
#include "tests/support/EngineTest.h"

namespace {

using engine::MessageDelivery;

class Receiver : public engine::Component {
public:
    std::vector<std::string> got;
};

class MessageDeliveryTest : public qvtest::EngineTest {
protected:
    Receiver* Make(const std::string& name) {
        auto* r = engine::GameObject::Create(name)->AddComponent<Receiver>();
        // The handler holds a plain pointer to the component, so it must not run once the
        // component is destroyed; DestroyedComponentsReceiveNothing covers that. Returning true
        // reports success, while false is logged as a failure.
        MessageDelivery::Register(r, "Hello", [r](const std::string& text) {
            r->got.push_back(text);
            return true;
        });
        return r;
    }
};

TEST_F(MessageDeliveryTest, MessagesArriveOnALaterFrameAtTheNamedObjectOnly) {
    Receiver* a = Make("a");
    Receiver* b = Make("b");
    MessageDelivery::Post("a", "Hello", "1");
    // Nothing is registered for this name on the object. The message must reach no other handler
    // and still leave the queue, which the pending count of 0 shows.
    MessageDelivery::Post("a", "Other", "x");
    EXPECT_TRUE(a->got.empty());
    Tick();
    EXPECT_EQ(a->got, std::vector<std::string>{"1"});
    EXPECT_TRUE(b->got.empty());
    EXPECT_EQ(MessageDelivery::PendingCount(), 0u);
}

TEST_F(MessageDeliveryTest, APostFromAHandlerWaitsForTheNextFrame) {
    Receiver* a = Make("a");
    MessageDelivery::Register(a, "Ping", [](const std::string&) {
        // This post happens while the queue is being delivered. It has to wait for the next frame,
        // or a handler that posts to itself could keep one frame busy without end.
        MessageDelivery::Post("a", "Hello", "from ping");
        return true;
    });
    MessageDelivery::Post("a", "Ping", "");
    Tick();
    EXPECT_TRUE(a->got.empty());
    Tick();
    EXPECT_EQ(a->got, std::vector<std::string>{"from ping"});
}

TEST_F(MessageDeliveryTest, FailuresAreLoggedWithTheMessageName) {
    Receiver* a = Make("a");
    MessageDelivery::Register(a, "Fails", [](const std::string&) { return false; });
    MessageDelivery::Register(a, "Throws", [](const std::string&) -> bool { throw std::runtime_error("bad"); });
    MessageDelivery::Post("nobody", "Hello", "");
    MessageDelivery::Post("a", "Fails", "");
    MessageDelivery::Post("a", "Throws", "");
    // Posted last on purpose: it arrives only if a missing object, a false result and an exception
    // each leave the rest of the queue running.
    MessageDelivery::Post("a", "Hello", "still");
    Tick();
    EXPECT_TRUE(log.Contains("no object 'nobody' for message 'Hello'"));
    EXPECT_TRUE(log.Contains("handler of 'Fails' on 'a' failed"));
    EXPECT_TRUE(log.Contains("handler of 'Throws' on 'a' threw: bad"));
    EXPECT_EQ(a->got, std::vector<std::string>{"still"});
}

TEST_F(MessageDeliveryTest, DestroyedComponentsReceiveNothing) {
    Receiver* a = Make("a");
    // A second receiver on the same object, so the object is still found by name and only the
    // destroyed component's registration has to go.
    Receiver* again = engine::GameObject::Find("a")->AddComponent<Receiver>();
    MessageDelivery::Register(again, "Hello", [again](const std::string& t) {
        again->got.push_back(t);
        return true;
    });
    // Destroyed at once and before the post, so delivery meets a registration whose captured
    // pointer is no longer valid and must skip it.
    engine::Object::DestroyImmediate(a);
    MessageDelivery::Post("a", "Hello", "1");
    Tick();
    EXPECT_EQ(again->got, std::vector<std::string>{"1"});
}

}  // namespace
