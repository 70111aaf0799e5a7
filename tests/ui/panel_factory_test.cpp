// The panel factory: package and bundle templates, one live panel per path, closing, wide
// screens and the script form.
#include <gtest/gtest.h>

#include <vector>

#include "engine/lua/LuaState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "frame/LogoManager.h"
#include "frame/LuaBehaviour.h"
#include "resources/AssetBundleModule.h"
#include "tests/foundation/test_files.h"
#include "tests/ui/UiFixture.h"
#include "ui/AutoAdjustAllScreen.h"
#include "ui/PanelManager.h"
#include "ui/UIManager.h"

namespace {

using qv::PanelManager;

// Creates panels by path and watches the callback, the log, the open panel table and the loaded
// bundles. A package template is answered inside the call, while a bundle template arrives some
// frames later, so those tests start the resources and tick until the panel appears. The path is
// held by a live panel and becomes free when that panel is closed or destroyed. Bundle tests also
// check that loads and releases balance, since a lost release would keep the bundle loaded.
class PanelFactoryTest : public qvtest::UiTest {
protected:
    // Grows by one with each callback, so its size counts the panels delivered. The pointers are
    // not cleared when a panel is destroyed.
    std::vector<engine::GameObject*> made;
    PanelManager::Callback keep = [this](engine::GameObject* panel) { made.push_back(panel); };
};

TEST_F(PanelFactoryTest, PackageTemplateOpensInsideTheCallOnePanelPerPath) {
    PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", keep, true);
    ASSERT_EQ(made.size(), 1u);
    engine::GameObject* panel = made[0];
    EXPECT_EQ(panel->name(), "UI_Logo_Panel");
    EXPECT_EQ(panel->layer(), 5);
    EXPECT_EQ(panel->transform()->parent(), PanelManager::Parent());
    EXPECT_EQ(PanelManager::Parent()->gameObject()->name(), "GUIRoot");
    EXPECT_NE(panel->GetComponent<qv::LuaBehaviour>(), nullptr);

    // The path is taken by a live panel, so the request is logged and its callback is not run.
    PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", keep, true);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(log.Contains("UI_Logo_Panel panel has existed that can NOT create again"));

    PanelManager::CreatePanel("UIPrefab/Missing", keep, true);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_TRUE(log.Contains("PanelManager::LoadPrefab::InvalidPrefab, path=UIPrefab/Missing, local=True"));

    // A panel destroyed by other means frees its path.
    engine::Object::DestroyImmediate(panel);
    PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", keep, true);
    // The second entry shows that the path was free at once after the destruction, with no close
    // and no tick.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(PanelManager::OpenPanel("UIPrefab/UI_Logo_Panel"), made[1]);
}

TEST_F(PanelFactoryTest, BundleTemplateArrivesLaterAndTheSecondCreateLosesTheRace) {
    StartResources();
    int second = 0;
    PanelManager::CreatePanel("UI_FadeInOut_Panel", keep, false);
    // No panel exists yet when this is requested, so the conflict is settled on arrival: the first
    // to arrive keeps the path and the second callback never runs.
    PanelManager::CreatePanel("UI_FadeInOut_Panel", [&](engine::GameObject*) { ++second; }, false);
    EXPECT_TRUE(made.empty());
    ASSERT_TRUE(TickUntil([&] { return !made.empty(); }));
    // Extra frames give the second arrival time to come in, so that the counts below do not pass
    // merely because it is late.
    TickFrames(5);
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_TRUE(log.Contains("panel has existed that can NOT create again"));
    EXPECT_EQ(made[0]->name(), "UI_FadeInOut_Panel");

    // A template the bundles do not have: logged, nobody called.
    PanelManager::CreatePanel("UI_Nowhere_Panel", keep, false);
    TickFrames(5);
    EXPECT_EQ(made.size(), 1u);
}

TEST_F(PanelFactoryTest, ATemplateThatCannotBeLoadedRunsTheFailureOnce) {
    StartResources();
    int failures = 0;
    auto failed = [&] { ++failures; };
    // A package template fails inside the call, and so does a template the bundles do not
    // list: its load would never be answered.
    PanelManager::CreatePanel("UIPrefab/Missing", keep, true, failed);
    EXPECT_EQ(failures, 1);
    PanelManager::CreatePanel("UI_Nowhere_Panel", keep, false, failed);
    // Counted before any tick, so a bundle template that is not listed fails inside the call, just
    // as the package one does.
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(log.Contains("PanelManager::LoadPrefab::InvalidPrefab, path=UI_Nowhere_Panel, local=False"));
    // Checks that no late answer runs the failure a second time.
    TickFrames(5);
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(made.empty());
    // A template that loads never runs it.
    PanelManager::CreatePanel("UIPrefab/UI_Logo_Panel", keep, true, failed);
    PanelManager::CreatePanel("UI_FadeInOut_Panel", keep, false, failed);
    // The package panel is there already; the wait is for the bundle panel to make it two.
    ASSERT_TRUE(TickUntil([&] { return made.size() == 2; }));
    TickFrames(5);
    EXPECT_EQ(failures, 2);
}

TEST_F(PanelFactoryTest, TheDroppedSecondArrivalGivesItsTemplateBack) {
    StartResources();
    PanelManager::CreatePanel("UI_FadeInOut_Panel", keep, false);
    PanelManager::CreatePanel("UI_FadeInOut_Panel", keep, false);
    ASSERT_TRUE(TickUntil([&] { return !made.empty(); }));
    TickFrames(5);
    ASSERT_EQ(made.size(), 1u);
    // The close gives back one load. The bundle can be gone after the tick only if the dropped
    // arrival has given back the other.
    PanelManager::ClosePanelUI(made[0]);
    Tick();
    EXPECT_EQ(qv::AssetBundleModule::LoadedBundles().count("ui_frame.vanta3d"), 0u);
}

TEST_F(PanelFactoryTest, ClosingTwiceReleasesTheTemplateOnce) {
    StartResources();
    PanelManager::CreatePanel("UI_FadeInOut_Panel", keep, false);
    ASSERT_TRUE(TickUntil([&] { return !made.empty(); }));
    EXPECT_EQ(qv::AssetBundleModule::LoadedBundles().count("ui_frame.vanta3d"), 1u);
    // Follows the object through its destruction: it still holds after the close and is empty
    // after the tick.
    engine::Ref<engine::GameObject> panel(made[0]);
    PanelManager::ClosePanelUI(panel.get());
    EXPECT_EQ(PanelManager::OpenPanelCount(), 0u);
    // Clearing the log here means that a mention of the bundle after the second close could come
    // only from that close.
    log.Clear();
    PanelManager::ClosePanelUI(panel.get());  // same frame: the object is not gone yet
    EXPECT_FALSE(log.Contains("ui_frame"));
    Tick();
    EXPECT_FALSE(panel);
    EXPECT_EQ(qv::AssetBundleModule::LoadedBundles().count("ui_frame.vanta3d"), 0u);
    PanelManager::ClosePanelUI(panel.get());  // gone: nothing

    // Kept: the path opens again and the bundle stays.
    PanelManager::CreatePanel("UI_FadeInOut_Panel", keep, false);
    ASSERT_TRUE(TickUntil([&] { return made.size() == 2; }));
    // The second argument keeps the template loaded: the path becomes free as usual, but the
    // bundle count stays at one.
    PanelManager::ClosePanelUI(made[1], true);
    Tick();
    EXPECT_EQ(qv::AssetBundleModule::LoadedBundles().count("ui_frame.vanta3d"), 1u);
    EXPECT_EQ(PanelManager::OpenPanel("UI_FadeInOut_Panel"), nullptr);
}

TEST_F(PanelFactoryTest, WideScreensCentreATwoToOneFrameAndMoveMarkedEdges) {
    ASSERT_TRUE(qvtest::WriteText(engine::Resources::Root() + "UIPrefab/UI_Wide_Panel.prefab", R"({
        "name": "UI_Wide_Panel", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
        "children": [
          {"name": "Both", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "AutoAdjustAllScreen", "data": {"Align": 3}}]},
          {"name": "Left", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
                                         "sizeDelta": [100, 0], "anchoredPosition": [50, 0]},
           "components": [{"type": "AutoAdjustAllScreen", "data": {"Align": 1}}]},
          {"name": "Right", "active": false,
           "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 1],
                         "sizeDelta": [100, 0], "anchoredPosition": [-50, 0]},
           "components": [{"type": "AutoAdjustAllScreen", "data": {"Align": 2}}]},
          {"name": "Plain", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "AutoAdjustAllScreen", "data": {"Align": 0}}]}]})"));
    struct Case {
        int width, height;
        float inset;
    } cases[] = {{2400, 1080, 83.3333f}, {2160, 1080, 0}};
    for (const Case& c : cases) {
        // The screen size has to be set before the panel is created, because the frame is fitted
        // to it during creation.
        engine::Screen::width = c.width;
        engine::Screen::height = c.height;
        made.clear();
        PanelManager::Clear();
        PanelManager::CreatePanel("UIPrefab/UI_Wide_Panel", keep, true);
        ASSERT_EQ(made.size(), 1u);
        auto rect = [&](const char* name) {
            // Looks children up by name and gives null if the transform is of another type.
            return dynamic_cast<engine::RectTransform*>(made[0]->transform()->Find(name));
        };
        auto* root = dynamic_cast<engine::RectTransform*>(made[0]->transform());
        if (c.inset > 0) {
            // At 2400 by 1080 the canvas is 750 units high and 750 * 2400 / 1080 = 1666.67 wide. A
            // two to one frame takes 1500, which leaves 166.67, or 83.33 on each side. At 2160 by
            // 1080 the ratio is exactly two and the root stays stretched.
            EXPECT_NEAR(root->sizeDelta().x, 1500, 1e-3);
            EXPECT_NEAR(root->offsetMin().x, c.inset, 1e-3);
        } else {
            EXPECT_EQ(root->sizeDelta(), glm::vec2(0));
        }
        // A marked edge moves outwards by the inset, which cancels the frame's margin and brings
        // it back to the screen edge. Align 3 moves both sides, 1 the left, 2 the right and 0
        // neither.
        EXPECT_NEAR(rect("Both")->offsetMin().x, -c.inset, 1e-3) << c.width;
        EXPECT_NEAR(rect("Both")->offsetMax().x, c.inset, 1e-3) << c.width;
        // Left is 100 wide and centred at 50, so its edge starts at 0 and ends at minus the inset.
        EXPECT_NEAR(rect("Left")->offsetMin().x, 0 - c.inset, 1e-3) << c.width;
        // Right starts inactive in the template, so the adjustment has to reach hidden children
        // too.
        EXPECT_NEAR(rect("Right")->offsetMax().x, 0 + c.inset, 1e-3) << c.width;
        EXPECT_NEAR(rect("Plain")->offsetMin().x, 0, 1e-3) << c.width;
        // Frees the path for the next screen size, which opens the same template.
        engine::Object::DestroyImmediate(made[0]);
    }
}

// The script form in a real script state: the module's Awake has seen the panel before the
// creation function runs, and the panel has its own sorting canvas and ray caster.
TEST_F(PanelFactoryTest, ScriptFormRunsAfterAwakeWithItsOwnCanvas) {
    StartResources();
    engine::lua::LuaState state;
    ASSERT_TRUE(state.DoString("order = {} UI_FadeInOut_Panel = {} "
                               "function UI_FadeInOut_Panel.Awake(go) order[#order + 1] = 'awake' end "
                               "owner = {} function created(self, panel) "
                               "  order[#order + 1] = (self == owner) and 'created' or 'wrong self' "
                               "  seen = panel end"));
    UseScripts(&state);
    // This form takes a script function and the table passed to it as self, so the script can tell
    // whether it was called on its owner.
    PanelManager::CreatePanel("UI_FadeInOut_Panel", state.GetFunction("created"), state.GetTable("owner"));
    engine::GameObject* panel = nullptr;
    // No native callback reports the arrival here, so the open panel table is polled until the
    // path has its panel.
    ASSERT_TRUE(TickUntil([&] { return (panel = PanelManager::OpenPanel("UI_FadeInOut_Panel")) != nullptr; }));
    auto* canvas = panel->GetComponent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->overrideSorting);
    EXPECT_NE(panel->GetComponent<engine::GraphicRaycaster>(), nullptr);
    auto order = state.GetTable("order");
    // Script arrays count from one: the first entry is Awake's, and the second also proves that
    // self was the owner table.
    EXPECT_EQ(order.Get(1).AsString(), "awake");
    EXPECT_EQ(order.Get(2).AsString(), "created");
}

}  // namespace
