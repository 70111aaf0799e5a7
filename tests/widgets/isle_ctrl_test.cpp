// The island panel's pointer control and the small template components, built from a template
// tree (so their fields arrive through the registry and the tree's references): the two pre-made
// markers then a clone, markers given back under their parent, one callback per scroll change
// of the cell list (none after the control is gone), and DisableGo switching its list off once.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/ObjectTree.h"
#include "engine/ui/ScrollRect.h"
#include "resources/GameObjectPool.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/DisableGo.h"
#include "widgets/UIIsleCtrl.h"
#include "widgets/WidgetsSetup.h"

namespace {

using nlohmann::json;

json IsleRect(glm::vec2 position, glm::vec2 size) {
    return {{"type", "RectTransform"},
            {"anchorMin", {0, 0}},
            {"anchorMax", {0, 0}},
            {"pivot", {0, 0}},
            {"sizeDelta", {size.x, size.y}},
            {"anchoredPosition", {position.x, position.y}}};
}

class IsleCtrlTest : public qvtest::UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        qv::RegisterWidgetComponents();
    }

    // The panel: a marker template (scale 2, off), a marker parent away from the origin, and a
    // 300 × 300 cell list with 1000-tall content at (100, 100).
    engine::GameObject* BuildPanel() {
        const json panel = {
            {"name", "IslePanel"},
            {"transform", IsleRect({0, 0}, {1280, 720})},
            {"components",
             {{{"type", "UIIsleCtrl"},
               {"data", {{"_pointerParent", {{"ref", 10}}}, {"_pointerPrefab", {{"ref", 11}}}, {"_cellScroll", {{"ref", 12}}}}}}}},
            {"children",
             {{{"name", "Pointers"},
               {"id", 10},
               {"transform", {{"type", "RectTransform"}, {"position", {500, 400, 0}}}}},
              {{"name", "PointerTemplate"},
               {"id", 11},
               {"active", false},
               {"transform", {{"type", "RectTransform"}, {"scale", {2, 2, 2}}}}},
              {{"name", "Cells"},
               {"transform", IsleRect({100, 100}, {300, 300})},
               {"components",
                {{{"type", "Image"}},
                 {{"type", "ScrollRect"}, {"id", 12}, {"data", {{"content", {{"ref", 13}}}, {"horizontal", false}}}}}},
               {"children", {{{"name", "Content"}, {"id", 13}, {"transform", IsleRect({0, 0}, {300, 1000})}}}}}}}};
        engine::GameObject* go = engine::ObjectTree::Build(panel, canvasObject->transform());
        EXPECT_NE(go, nullptr);
        return go;
    }
};

TEST_F(IsleCtrlTest, TwoPremadeMarkersThenAClone) {
    engine::GameObject* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    auto* ctrl = panel->GetComponent<qv::UIIsleCtrl>();
    ASSERT_NE(ctrl, nullptr);
    ASSERT_NE(ctrl->pool(), nullptr);
    engine::Transform* parent = panel->transform()->Find("Pointers");
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(ctrl->pool()->Name(), "_");
    EXPECT_EQ(ctrl->pool()->GetAllCount(), 2);
    EXPECT_EQ(parent->childCount(), 2);

    engine::GameObject* a = ctrl->GetPointer();
    engine::GameObject* b = ctrl->GetPointer();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(ctrl->pool()->GetAllCount(), 2);  // no clone yet
    for (engine::GameObject* marker : {a, b}) {
        EXPECT_TRUE(marker->activeSelf());
        EXPECT_EQ(marker->transform()->parent(), parent);
        EXPECT_EQ(marker->transform()->localScale(), glm::vec3(1.0f));
        EXPECT_EQ(marker->transform()->position(), glm::vec3(0.0f));
    }
    engine::GameObject* c = ctrl->GetPointer();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(ctrl->pool()->GetAllCount(), 3);
    EXPECT_EQ(c->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_TRUE(c->activeSelf());

    ctrl->ReleasePointer(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->transform()->parent(), parent);
    EXPECT_EQ(ctrl->pool()->GetAvailableCount(), 1);
    // The pool hands the given-back marker out again rather than cloning.
    EXPECT_EQ(ctrl->GetPointer(), a);
    EXPECT_EQ(ctrl->pool()->GetAllCount(), 3);
}

TEST_F(IsleCtrlTest, EveryScrollChangeCallsTheScriptOnce) {
    engine::GameObject* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    auto* ctrl = panel->GetComponent<qv::UIIsleCtrl>();
    auto* scroll = panel->transform()->Find("Cells")->gameObject()->GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    scroll->content = dynamic_cast<engine::RectTransform*>(panel->transform()->Find("Cells/Content"));
    ASSERT_NE(scroll->content.get(), nullptr);
    int changes = 0;
    scroll->onValueChanged.AddListener([&](glm::vec2) { ++changes; });
    int calls = 0;
    ctrl->CellScrolledAction = [&] { ++calls; };
    TickFrames(2);
    // Three moves of the list, each seen in its own frame.
    for (float v : {0.2f, 0.5f, 0.8f}) {
        scroll->SetVerticalNormalizedPosition(v);
        Tick();
    }
    TickFrames(3);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(calls, changes);

    // Without a callback the changes pass quietly.
    ctrl->CellScrolledAction = nullptr;
    const int before = changes;
    scroll->SetVerticalNormalizedPosition(0.4f);
    Tick();
    EXPECT_GT(changes, before);
    EXPECT_EQ(calls, before);

    // Once the panel's control is gone, the list's changes reach nothing of it.
    ctrl->CellScrolledAction = [&] { ++calls; };
    const int callsBefore = calls;
    engine::Object::DestroyImmediate(ctrl);
    scroll->SetVerticalNormalizedPosition(0.3f);
    TickFrames(2);
    EXPECT_EQ(calls, callsBefore);
}

TEST_F(IsleCtrlTest, DisableGoSwitchesItsListOffOnceBeforeTheFirstFrame) {
    const json refs = json::array({{{"ref", 1}}, {{"ref", 2}}, {{"ref", 3}}});
    const json exportEntry = {{"obj", {{"ref", 1}}}, {"name", "first"}, {"type", "Image"}};
    json node = {{"name", "Panel"}};
    node["components"] = json::array({
        {{"type", "DisableGo"}, {"data", {{"objects", refs}}}},
        {{"type", "UIExport"}, {"data", {{"exportPath", "ui/export"}, {"exportGameobject", json::array({exportEntry})}}}},
    });
    node["children"] = json::array({
        {{"name", "A"}, {"id", 1}},
        {{"name", "B"}, {"id", 2}, {"active", false}},
        {{"name", "C"}, {"id", 3}},
    });
    engine::GameObject* panel = engine::ObjectTree::Build(node);
    ASSERT_NE(panel, nullptr);
    engine::GameObject* a = panel->transform()->Find("A")->gameObject();
    engine::GameObject* b = panel->transform()->Find("B")->gameObject();
    engine::GameObject* c = panel->transform()->Find("C")->gameObject();
    auto* disable = panel->GetComponent<qv::DisableGo>();
    ASSERT_NE(disable, nullptr);
    ASSERT_EQ(disable->objects.size(), 3u);
    EXPECT_TRUE(a->activeSelf());  // nothing happens before the first frame
    Tick();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_FALSE(c->activeSelf());
    // Only once: an object switched back on later stays on.
    a->SetActive(true);
    TickFrames(3);
    EXPECT_TRUE(a->activeSelf());

    auto* exported = panel->GetComponent<qv::UIExport>();
    ASSERT_NE(exported, nullptr);
    EXPECT_EQ(exported->exportPath, "ui/export");
    ASSERT_EQ(exported->exportGameobject.size(), 1u);
    EXPECT_EQ(exported->exportGameobject[0].obj.get(), a);
    EXPECT_EQ(exported->exportGameobject[0].name, "first");
    EXPECT_EQ(exported->exportGameobject[0].type, "Image");
}

}  // namespace
