// The queue panel: shown once per open panel, refreshed, closed, bound to its button, and a
// close asked for while the panel loads.
#include <gtest/gtest.h>

#include "tests/login/LoginRoadFixture.h"

namespace {

using namespace logintest;
using qv::LoginQueueManager;

// The queue manager is a single shared instance. Panels are created in two steps here: a show only
// files a request, and the panel exists once ArrivePanel delivers it, which leaves room to act in
// between.
class QueuePanelTest : public LoginRoadTest {
protected:
    LoginQueueManager& queue() { return LoginQueueManager::Instance(); }
    void Press(qv::UI_LoginQueue_Panel_Update* panel) { panel->m_Btn->onClick.Invoke(); }
};

// A show while a panel is open reuses it and replaces both text and action. An update changes the
// text of an open panel only: before that it is dropped and not kept for later.
TEST_F(QueuePanelTest, OnePanelShowsTheLatestTextAndAction) {
    queue().UpdateContent("before");
    EXPECT_TRUE(panelRequests.empty()) << "an update creates no panel";

    std::vector<engine::GameObject*> pressed;
    queue().ShowLoginQueueUI("first", [&](engine::GameObject* go) { pressed.push_back(go); });
    ASSERT_EQ(panelRequests, std::vector<std::string>{"UI_LoginQueue_Panel"});
    EXPECT_FALSE(panelLocal[0]);
    queue().UpdateContent("ignored while loading");
    auto* panel = ArrivePanel();
    // The text comes from the show call; the update sent during loading has left no trace.
    EXPECT_EQ(panel->m_TextContent->text(), "first");
    queue().UpdateContent("second");
    EXPECT_EQ(panel->m_TextContent->text(), "second");

    // With an action: the action gets the button's object; the panel stays.
    Press(panel);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0], panel->m_Btn->gameObject());
    // An action takes over the button completely, so the panel stays open until someone calls
    // CloseNoticeUI.
    EXPECT_EQ(queue().queuePanel(), panel);

    // Shown again while open: same panel, new text and action.
    int other = 0;
    queue().ShowLoginQueueUI("third", [&](engine::GameObject*) { ++other; });
    EXPECT_EQ(panelRequests.size(), 1u);
    EXPECT_EQ(panel->m_TextContent->text(), "third");
    Press(panel);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(pressed.size(), 1u) << "the earlier action was replaced";

    // The pointer to the panel is checked after the tick, once the close has been carried out.
    queue().CloseNoticeUI();
    Tick();
    EXPECT_EQ(queue().queuePanel(), nullptr);
    EXPECT_EQ(panelCloses, 1);
    queue().ShowLoginQueueUI("again", nullptr);
    EXPECT_EQ(panelRequests.size(), 2u) << "a new panel after a close";
}

// The button works whether the script component was already on the root or had to be added to the
// button object, so both layouts run through the same steps.
TEST_F(QueuePanelTest, WithoutAnActionTheButtonClosesThePanel) {
    for (bool behaviourOnRoot : {true, false}) {
        SCOPED_TRACE(behaviourOnRoot ? "script component on the root" : "added to the button");
        queue().ShowLoginQueueUI("wait", nullptr);
        auto* panel = ArrivePanel(behaviourOnRoot);
        if (!behaviourOnRoot) {
            EXPECT_NE(panel->m_Btn->gameObject()->GetComponent<qv::LuaBehaviour>(), nullptr);
        }
        // The count goes on over both rounds, so each one checks for exactly one more close.
        const int closes = panelCloses;
        Press(panel);
        Tick();
        EXPECT_EQ(panelCloses, closes + 1);
        EXPECT_EQ(queue().queuePanel(), nullptr);
    }
}

// With no panel yet there is nothing to close, so the wish is remembered and carried out on
// arrival. It must then be forgotten, or the next panel would be closed as well.
TEST_F(QueuePanelTest, CloseWhileLoadingClosesThePanelWhenItArrives) {
    queue().ShowLoginQueueUI("wait", nullptr);
    queue().CloseNoticeUI();
    EXPECT_TRUE(queue().closePending());
    ArrivePanel();
    Tick();
    EXPECT_EQ(panelCloses, 1);
    EXPECT_EQ(queue().queuePanel(), nullptr);
    EXPECT_FALSE(queue().closePending());

    // A later show clears a pending close.
    queue().ShowLoginQueueUI("one", nullptr);
    queue().CloseNoticeUI();
    queue().ShowLoginQueueUI("two", nullptr);
    // The show after the pending close files no second request: the total of 2 is one from the
    // first half and one from here. The panel already on its way takes the latest text, "two", and
    // stays open.
    EXPECT_EQ(panelRequests.size(), 2u) << "one creation at a time";
    auto* panel = ArrivePanel();
    Tick();
    EXPECT_EQ(queue().queuePanel(), panel);
    EXPECT_EQ(panel->m_TextContent->text(), "two");
    // Still the one close from the first half, so the withdrawn close had no late effect.
    EXPECT_EQ(panelCloses, 1);
}

}  // namespace
