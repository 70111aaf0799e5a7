// The command controller, the facade's manager table and the Base accessors.
#include "frame/Facade.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/GameObject.h"
#include "frame/AppConst.h"
#include "frame/Base.h"
#include "frame/Controller.h"
#include "frame/Message.h"
#include "frame/TimerManager.h"
#include "tests/frame/FrameFixture.h"

namespace qvtest {
namespace {

using qv::AppFacade;
using qv::Controller;
using qv::IMessage;

class FacadeTest : public FrameTest {};

// Notes "view<id>:<message>" for every message it receives.
class NotingView : public qv::View {
public:
    std::string TypeName() const override { return "NotingView"; }
    int id = 0;
    void OnMessage(const IMessage& m) override { Note("view" + std::to_string(id) + ":" + m.Name()); }
    void Listen(const std::vector<std::string>& names) { RegisterViewMessages(this, names); }
    void Unlisten(const std::vector<std::string>& names) { RemoveViewMessages(this, names); }
    qv::TimerManager* Timer() { return TimerManagerRef(); }
};

// A new view has no message names and hears nothing until Listen is called. The id only labels its
// journal entries.
NotingView* MakeView(int id) {
    auto* v = engine::GameObject::Create("View" + std::to_string(id))->AddComponent<NotingView>();
    v->id = id;
    return v;
}

// Each instance notes its construction and its message.
struct CountingCommand : qv::ControllerCommand {
    // Noting the construction shows whether a dispatch made a new command or reused an old one.
    CountingCommand() { Note("command:new"); }
    void Execute(const IMessage& m) override { Note("command:" + m.Name() + ":" + qv::BodyToString(m.Body())); }
};

// Registers and removes commands while it runs: the controller's lock is not held.
struct ReentrantCommand : qv::ControllerCommand {
    void Execute(const IMessage&) override {
        Controller& c = Controller::Instance();
        c.RegisterCommand("Added", qv::CommandClassOf<CountingCommand>());
        // The command drops its own registration while Execute is still on the stack. The running
        // instance has to survive that, because the lines below still use it.
        c.RemoveCommand("Reentrant");
        Note(std::string("reentrant:has Added=") + (c.HasCommand("Added") ? "yes" : "no"));
        // This nested dispatch finishes before Execute returns, so its entries follow the note
        // above.
        AppFacade::Instance().SendMessageCommand("Added", 7);
    }
};

TEST(MessageTest, ToStringFormsOfBodyAndType) {
    struct Case {
        // The cases cover a missing body, text, a number and a bool, which prints as "True"; a
        // missing body or type prints as "null".
        qv::Message message;
        const char* text;
    };
    const Case cases[] = {
        {qv::Message("A"), "Notification Name: A\nBody:null\nType:null"},
        {qv::Message("B", std::string("text")), "Notification Name: B\nBody:text\nType:null"},
        {qv::Message("C", 1.5, "kind"), "Notification Name: C\nBody:1.5\nType:kind"},
        {qv::Message("D", true), "Notification Name: D\nBody:True\nType:null"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.message.ToString(), c.text);
}

TEST_F(FacadeTest, CommandWinsOverViewsAndIsMadeAfreshForEachDispatch) {
    AppFacade& facade = AppFacade::Instance();
    NotingView* view = MakeView(1);
    view->Listen({"Both", "ViewOnly"});
    facade.RegisterCommand<CountingCommand>("Both");

    // The view listens to "Both" too but stays silent while a command holds that name. Two sends
    // give two "command:new" entries, and a name with no listener is dropped without an error.
    facade.SendMessageCommand("Both", 1);
    facade.SendMessageCommand("Both", 2);
    facade.SendMessageCommand("ViewOnly");
    facade.SendMessageCommand("Nobody");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"command:new", "command:Both:1", "command:new", "command:Both:2",
                                                   "view1:ViewOnly"}));

    // Without the command the view hears the name again.
    facade.RemoveCommand("Both");
    EXPECT_FALSE(facade.HasCommand("Both"));
    Journal().clear();
    facade.SendMessageCommand("Both");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"view1:Both"}));
}

TEST_F(FacadeTest, MultiCommandRegistrationAndRemovalFollowTheArray) {
    AppFacade& facade = AppFacade::Instance();
    facade.RegisterMultiCommand(qv::CommandClassOf<CountingCommand>(), {"X", "Y", "Z"});
    EXPECT_TRUE(facade.HasCommand("X"));
    EXPECT_TRUE(facade.HasCommand("Z"));
    // Removal goes by name, not by class: "Y" keeps its command although the same class was
    // registered for all three names.
    facade.RemoveMultiCommand({"X", "Z"});
    EXPECT_FALSE(facade.HasCommand("X"));
    EXPECT_TRUE(facade.HasCommand("Y"));
    EXPECT_FALSE(facade.HasCommand("Z"));
    facade.RemoveMultiCommand({});
    EXPECT_TRUE(facade.HasCommand("Y"));
}

TEST_F(FacadeTest, ViewsAreCalledInRegistrationOrder) {
    // The ids run against the registration order, so a dispatch sorted by id would put view1 first
    // and fail the test.
    NotingView* second = MakeView(2);
    NotingView* first = MakeView(1);
    second->Listen({"M"});
    first->Listen({"M"});
    AppFacade::Instance().SendMessageCommand("M");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"view2:M", "view1:M"}));
}

TEST_F(FacadeTest, ViewRegistrationMergesLaterListsButCopiesTheFirstWhole) {
    AppFacade& facade = AppFacade::Instance();
    NotingView* view = MakeView(1);
    // First registration keeps its duplicate: one removal of "A" leaves it listening.
    view->Listen({"A", "A", "B"});
    // Unlisten takes out one occurrence: A, A, B becomes A, B, and the view still hears "A".
    view->Unlisten({"A"});
    facade.SendMessageCommand("A");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"view1:A"}));

    // A later registration adds only what is missing: one removal ends it.
    NotingView* other = MakeView(2);
    other->Listen({"C"});
    // Merging C with C, D, C gives C, D, since a name already present is skipped, also within the
    // new list. Removing "C" once then leaves only "D".
    other->Listen({"C", "D", "C"});
    other->Unlisten({"C"});
    Journal().clear();
    facade.SendMessageCommand("C");
    facade.SendMessageCommand("D");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"view2:D"}));

    // Removing every name leaves an empty registration that hears nothing, and can listen again.
    other->Unlisten({"D"});
    Journal().clear();
    facade.SendMessageCommand("D");
    EXPECT_TRUE(Journal().empty());
    // The emptied registration is still there, so this call takes the merging path and not the
    // first-time copy.
    other->Listen({"D"});
    facade.SendMessageCommand("D");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"view2:D"}));

    // Empty lists do nothing.
    view->Listen({});
    view->Unlisten({});
}

TEST_F(FacadeTest, CommandMayChangeCommandsWhileItRuns) {
    AppFacade& facade = AppFacade::Instance();
    facade.RegisterCommand<ReentrantCommand>("Reentrant");
    facade.SendMessageCommand("Reentrant");
    // "Added" works at once, within the same dispatch that registered it, and its body 7 reaches
    // the new command.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"reentrant:has Added=yes", "command:new", "command:Added:7"}));
    EXPECT_FALSE(facade.HasCommand("Reentrant"));
}

TEST_F(FacadeTest, DestroyedViewNoLongerReceivesMessages) {
    NotingView* view = MakeView(1);
    view->Listen({"M"});
    // The view is gone as soon as this returns, with no frame in between, so the send below would
    // reach a dead object if its registration were still in use. The pointer must not be used
    // afterwards.
    engine::Object::DestroyImmediate(view->gameObject());
    AppFacade::Instance().SendMessageCommand("M");
    EXPECT_TRUE(Journal().empty());
}

TEST_F(FacadeTest, ManagerTableKeepsFirstEntryAndChecksTypes) {
    // AddManager creates the component on the object of this name, so the object has to exist
    // first.
    engine::GameObject::Create("GameManager");
    AppFacade& facade = AppFacade::Instance();
    auto* timer = facade.AddManager<qv::TimerManager>("Timers");
    ASSERT_NE(timer, nullptr);
    // Same name again: the registered one, no second component.
    EXPECT_EQ(facade.AddManager<qv::TimerManager>("Timers"), timer);
    // The count catches a second component that was attached but not returned.
    EXPECT_EQ(engine::GameObject::Find("GameManager")->GetComponents<qv::TimerManager>().size(), 1u);

    auto* other = engine::GameObject::Create("Other")->AddComponent<NotingView>();
    // Adding an existing object under a taken name is ignored without an error; the first entry
    // stays.
    facade.AddManager("Timers", other);
    EXPECT_EQ(facade.GetManager<qv::TimerManager>("Timers"), timer);
    // An unknown name gives null, while a known name asked for with the wrong type throws. Callers
    // have to handle the two differently.
    EXPECT_EQ(facade.GetManager<qv::TimerManager>("Unknown"), nullptr);
    EXPECT_THROW(facade.GetManager<NotingView>("Timers"), std::bad_cast);
    EXPECT_THROW(facade.AddManager<NotingView>("Timers"), std::bad_cast);

    // The table entry goes at once, but the component lives until the end of the frame; hence the
    // lookup is null before the Tick and the component list is checked after it.
    facade.RemoveManager("Timers");
    facade.RemoveManager("Unknown");
    EXPECT_EQ(facade.GetManager<qv::TimerManager>("Timers"), nullptr);
    Tick();  // the removed component is destroyed at the end of the frame
    EXPECT_TRUE(engine::GameObject::Find("GameManager")->GetComponents<qv::TimerManager>().empty());
}

TEST_F(FacadeTest, AddManagerWithoutGameManagerObjectFailsWithLog) {
    EXPECT_EQ(AppFacade::Instance().AddManager<qv::TimerManager>(qv::ManagerName::Timer), nullptr);
    EXPECT_TRUE(log.Contains("[AppFacade]"));
}

TEST_F(FacadeTest, BaseAccessorResolvesAgainAfterTheManagerIsDestroyed) {
    engine::GameObject::Create("GameManager");
    AppFacade& facade = AppFacade::Instance();
    NotingView* view = MakeView(1);
    // Asking before the manager exists makes sure that a null answer is not remembered: the next
    // call has to find the new manager.
    EXPECT_EQ(view->Timer(), nullptr);

    auto* first = facade.AddManager<qv::TimerManager>(qv::ManagerName::Timer);
    EXPECT_EQ(view->Timer(), first);
    facade.RemoveManager(qv::ManagerName::Timer);
    // The frame lets the first timer really be destroyed, so the accessor has to notice that and
    // look up the name again instead of returning its earlier result.
    Tick();
    auto* second = facade.AddManager<qv::TimerManager>(qv::ManagerName::Timer);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(view->Timer(), second);
}

}  // namespace
}  // namespace qvtest
