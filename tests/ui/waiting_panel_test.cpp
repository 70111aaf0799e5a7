// The waiting overlay: the delayed image, nesting per kind, the switch to a plain wait, the
// silent modes, requests made before the panel arrived and the script event in a real script
// state.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "tests/ui/UiFixture.h"
#include "ui/UI_Waiting_Panel_Manager.h"

namespace {

using qv::UI_Waiting_Panel_Manager;
using FloatType = UI_Waiting_Panel_Manager::FloatType;

// Drives the waiting overlay with show and hide requests of two kinds and checks the counts, the
// panel and the script events. The panel loads in the background, so most tests call Ready first.
// A request activates the panel root at once, while the image inside it follows after a delay, and
// the script hears of a visible panel only then. SetUp puts a recorder into a Lua state before
// that state is handed to the UI, so events are collected from the first request on.
class WaitingPanelTest : public qvtest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        StartResources();
        // The recorder appends name=visible to a global table, which Events() reads back as one
        // string in the order of arrival.
        ASSERT_TRUE(state.DoString("events = {} EventManager = {} "
                                   "function EventManager.OnGlobalEvent(name, visible) "
                                   "  events[#events + 1] = name .. '=' .. tostring(visible) end"));
        UseScripts(&state);
    }
    // Fetched anew each time, because ClosedUI ends the instance and a stored reference would
    // outlive it.
    UI_Waiting_Panel_Manager& Overlay() { return UI_Waiting_Panel_Manager::GetInstance(); }
    void Ready() { ASSERT_TRUE(TickUntil([&] { return Overlay().IsReady(); })); }
    // The root alone can be active during the delay or in silent mode, so both it and the image
    // are asked. Needs a loaded panel.
    bool ImageShown() {
        auto* image = Overlay().Panel()->transform()->Find("Image_BG");
        return Overlay().Panel()->activeSelf() && image->gameObject()->activeInHierarchy();
    }
    bool TextShown() { return Overlay().Panel()->transform()->Find("Image_BG/Image/Text")->gameObject()->activeInHierarchy(); }
    std::string Events() {
        std::string out;
        auto events = state.GetTable("events");
        // Lua tables count from 1; the first entry that is not a string ends the list.
        for (int i = 1; events.Get(i).IsString(); ++i) out += events.Get(i).AsString() + ";";
        return out;
    }
    engine::lua::LuaState state;
};

TEST_F(WaitingPanelTest, TheImageAppearsAfterTheDelayWithTheText) {
    Ready();
    Overlay().ShowUI(FloatType::NETCONNECTING);
    EXPECT_TRUE(Overlay().Panel()->activeSelf());
    EXPECT_FALSE(ImageShown());
    EXPECT_EQ(Overlay()._netConnectingState, UI_Waiting_Panel_Manager::NetConnectingState::SHOW);
    int frames = 0;
    // The limit of 100 frames turns an image that never appears into a failure, not an endless
    // loop.
    while (!ImageShown() && frames < 100) {
        Tick(0.1);
        ++frames;
    }
    // 0.5 s at 0.1 s a frame: the fifth frame.
    EXPECT_EQ(frames, 5);
    EXPECT_TRUE(TextShown());
    // One event, although the panel root was already active since the request: it belongs to the
    // image, not to ShowUI.
    EXPECT_EQ(Events(), "OnWaittingPanelVisible=true;");
}

TEST_F(WaitingPanelTest, AHideWithinTheDelaySendsOnlyFalse) {
    Ready();
    Overlay().ShowUI(FloatType::NETCONNECTING);
    Tick(0.2);
    Overlay().HideUI(FloatType::NETCONNECTING);
    // Another second passes, well beyond the 0.5 s, so an image still scheduled after the hide
    // would appear here.
    TickFrames(10, 0.1);
    EXPECT_FALSE(Overlay().Panel()->activeSelf());
    EXPECT_EQ(Events(), "OnWaittingPanelVisible=false;");
    EXPECT_EQ(Overlay()._netConnectingState, UI_Waiting_Panel_Manager::NetConnectingState::HIDE);
}

TEST_F(WaitingPanelTest, RequestsNestAndAPlainWaitTakesOverWithoutText) {
    Ready();
    Overlay().ShowUI(FloatType::NETCONNECTING, 0);
    // Two connecting requests and one plain one are now open. The first hide leaves one connecting
    // request, so the panel stays; the second brings that count to 0 and the plain wait takes
    // over, again after a delay although it was requested with 0.
    Overlay().ShowUI(FloatType::NETCONNECTING, 0);
    Overlay().ShowUI(FloatType::NORMALWAITTING, 0);
    Tick();
    EXPECT_TRUE(ImageShown());
    EXPECT_TRUE(TextShown());
    Overlay().HideUI(FloatType::NETCONNECTING);
    EXPECT_TRUE(Overlay().Panel()->activeSelf());
    Overlay().HideUI(FloatType::NETCONNECTING);
    EXPECT_EQ(Overlay().ConnectingCount(), 0);
    TickFrames(40);  // the default delay
    EXPECT_TRUE(ImageShown());
    EXPECT_FALSE(TextShown());
    Overlay().HideUI(FloatType::NORMALWAITTING);
    EXPECT_FALSE(Overlay().Panel()->activeSelf());
    EXPECT_EQ(Overlay().WaitingCount(), 0);

    // An unmatched plain hide under a connecting request drives the count below zero.
    Overlay().ShowUI(FloatType::NETCONNECTING);
    Overlay().HideUI(FloatType::NORMALWAITTING);
    EXPECT_EQ(Overlay().WaitingCount(), -1);
    Overlay().ShowUI(FloatType::NORMALWAITTING);
    // The count goes from -1 to 0, so this request only makes up for the surplus hide and leaves
    // no plain wait open.
    EXPECT_EQ(Overlay().WaitingCount(), 0);
    // Closes whatever is open in one call: the connecting count drops to 0 without a matching
    // hide.
    Overlay().CheckAndHideFloatUI();
    EXPECT_EQ(Overlay().ConnectingCount(), 0);
    EXPECT_FALSE(Overlay().Panel()->activeSelf());
}

TEST_F(WaitingPanelTest, SilentModesSuppressOnlyTheImage) {
    Ready();
    Overlay().ShowUI(FloatType::NETCONNECTING);
    // Silence hides the panel but keeps the request, so the count is still 1 afterwards and the
    // image returns without a new ShowUI.
    Overlay().SetSilentMode(true);
    EXPECT_FALSE(Overlay().Panel()->activeSelf());
    TickFrames(60);
    EXPECT_FALSE(ImageShown());
    Overlay().SetSilentMode(false);
    EXPECT_EQ(Overlay().ConnectingCount(), 1);
    TickFrames(40);
    EXPECT_TRUE(ImageShown());
    Overlay().CheckAndHideFloatUI();

    // Forced silent: an accepted request still shows the panel root, never the image.
    Overlay().SetForceSilentMode(true);
    Overlay().ShowUI(FloatType::NETCONNECTING);
    EXPECT_TRUE(Overlay().Panel()->activeSelf());
    TickFrames(60);
    EXPECT_FALSE(ImageShown());
    Overlay().CheckAndHideFloatUI();
    // Turned off with nothing outstanding: the connecting display still starts.
    Overlay().SetForceSilentMode(false);
    TickFrames(40);
    EXPECT_TRUE(ImageShown());
}

TEST_F(WaitingPanelTest, EarlyRequestsAreShownWhenThePanelArrivesAndADestroyedPanelReloads) {
    // The panel has not arrived, yet the request is counted at once; that count is what makes it
    // appear later.
    Overlay().ShowUI(FloatType::NETCONNECTING);
    EXPECT_FALSE(Overlay().IsReady());
    EXPECT_EQ(Overlay().ConnectingCount(), 1);
    Ready();
    EXPECT_TRUE(Overlay().Panel()->activeSelf());
    TickFrames(40);
    EXPECT_TRUE(ImageShown());
    Overlay().HideUI(FloatType::NETCONNECTING);
    EXPECT_EQ(Overlay().ConnectingCount(), 0);

    // This destroys the panel while the overlay itself lives on. The tick lets the destruction
    // finish, and the next request brings a new panel.
    qv::PanelManager::Clear();
    Tick();
    Overlay().ShowUI(FloatType::NORMALWAITTING, 0);  // the template may still be loaded: then at once
    Ready();
    TickFrames(3);
    EXPECT_TRUE(ImageShown());
    // The new panel shows a plain wait, so no text is left over from the connecting request
    // before.
    EXPECT_FALSE(TextShown());

    Overlay().ClosedUI();
    // Has to be asked before Overlay() is called again, since that call creates a new instance,
    // whose count starts at 0.
    EXPECT_FALSE(UI_Waiting_Panel_Manager::IsExist());
    EXPECT_EQ(Overlay().ConnectingCount(), 0);
}

}  // namespace
