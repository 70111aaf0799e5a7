// The island pointer control driven from a script: markers taken and given back, and the cell
// list's changes reaching the script's callback.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "resources/GameObjectPool.h"
#include "tests/bindings/BoundScripts.h"
#include "tests/support/EngineTest.h"
#include "widgets/UIIsleCtrl.h"

namespace qvtest {
namespace {

// Sets up an island panel in native code, hands its control to a script as the global isle, and
// checks what each side sees of the other. The script takes two markers and gives one back, then
// native code reads the pool's counts; after that native code fires the scroll event and reads how
// often the script's callback ran. Results come back as script globals that Global gives as text,
// so booleans and numbers are compared as strings.
class IsleCtrlWrapTest : public BoundScriptsTest {};

TEST_F(IsleCtrlWrapTest, ScriptTakesAndGivesBackMarkersAndHearsScrolls) {
    auto* panel = engine::GameObject::Create("Isle");
    engine::RectTransform::Ensure(panel);
    // Inactive while the control is added and its three fields are filled; the panel is switched
    // on only with parent, prefab and scroll in place.
    panel->SetActive(false);
    auto* pointers = engine::GameObject::Create("Pointers");
    pointers->transform()->SetParent(panel->transform(), false);
    auto* marker = engine::GameObject::Create("Marker");
    marker->SetActive(false);
    auto* cells = engine::GameObject::Create("Cells");
    engine::RectTransform::Ensure(cells);
    cells->transform()->SetParent(panel->transform(), false);
    auto* scroll = cells->AddComponent<engine::ScrollRect>();
    auto* ctrl = panel->AddComponent<qv::UIIsleCtrl>();
    ctrl->_pointerParent = pointers;
    ctrl->_pointerPrefab = marker;
    ctrl->_cellScroll = scroll;
    panel->SetActive(true);

    scripts.Push("isle", ctrl);
    ASSERT_TRUE(state->DoString(R"(
        scrolled = 0
        isle.CellScrolledAction = function() scrolled = scrolled + 1 end
        local a = isle:GetPointer()
        local b = isle:GetPointer()
        first = string.sub(a.name, 1, 6)
        bothOn = a.activeSelf and b.activeSelf
        isle:ReleasePointer(b)
        backOff = not b.activeSelf
    )"));
    EXPECT_EQ(Global("first"), "Marker");
    EXPECT_EQ(Global("bothOn"), "true");
    EXPECT_EQ(Global("backOff"), "true");
    // Two taken and one returned: one marker is free, and the total still counts the one in use.
    EXPECT_EQ(ctrl->pool()->GetAvailableCount(), 1);
    EXPECT_EQ(ctrl->pool()->GetAllCount(), 2);

    scroll->onValueChanged.Invoke({0, 0.5f});
    scroll->onValueChanged.Invoke({0, 0.25f});
    EXPECT_EQ(Global("scrolled"), "2");
}

}  // namespace
}  // namespace qvtest
