// Tabs on a canvas: the first tab selected on start, selection through the event system, the
// current tab shared by two navigators, and a destroyed navigator's tab skipped.
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "tests/engine/ui_test_fixture.h"
#include "widgets/TabNavigator.h"

namespace {

using qv::TabItem;
using qv::TabNavigator;

const engine::Color kNormal{0.5f, 0.5f, 0.5f, 1};
const engine::Color kSelected{1, 0.8f, 0, 1};

class TabNavigatorTest : public qvtest::UITest {
protected:
    struct Row {
        engine::GameObject* root;
        TabNavigator* navigator;
        std::vector<TabItem*> tabs;
        std::vector<engine::GameObject*> pages;
    };
    // A navigator with `count` tabs, each with its own page; the first is `FirstSelect`.
    Row AddRow(const std::string& name, int count) {
        Row row;
        row.root = AddRect(name, canvasObject, {0, 0}, {400, 50})->gameObject();
        row.root->SetActive(false);
        row.navigator = row.root->AddComponent<TabNavigator>();
        for (int i = 0; i < count; ++i) {
            auto* image = AddImage(name + "Tab" + std::to_string(i), row.root, {i * 100.0f, 0}, {90, 50});
            auto* selectable = image->gameObject()->AddComponent<engine::Selectable>();
            auto* page = AddRect(name + "Page" + std::to_string(i), canvasObject, {0, 100}, {400, 300})->gameObject();
            auto* tab = image->gameObject()->AddComponent<TabItem>();
            tab->NormalColor = kNormal;
            tab->SelectedColor = kSelected;
            tab->TabPage = page;
            tab->DeSelect();
            row.navigator->_Selectable.emplace_back(selectable);
            row.tabs.push_back(tab);
            row.pages.push_back(page);
        }
        row.navigator->FirstSelect = row.tabs[0]->gameObject();
        row.root->SetActive(true);
        Tick();  // start
        return row;
    }
    static void ExpectSelected(const Row& row, int selected) {
        for (std::size_t i = 0; i < row.tabs.size(); ++i) {
            SCOPED_TRACE(i);
            const bool on = static_cast<int>(i) == selected;
            EXPECT_EQ(row.tabs[i]->gameObject()->GetComponent<engine::Image>()->color(), on ? kSelected : kNormal);
            EXPECT_EQ(row.pages[i]->activeSelf(), on);
        }
    }
};

TEST_F(TabNavigatorTest, SelectingATabSwitchesColoursAndPages) {
    Row row = AddRow("row", 3);
    ExpectSelected(row, 0);
    EXPECT_EQ(row.tabs[2]->index, 2);
    EXPECT_EQ(TabNavigator::CurrentIndex(), 0);

    eventSystem->SetSelectedGameObject(row.tabs[2]->gameObject());
    ExpectSelected(row, 2);
    EXPECT_EQ(TabNavigator::CurrentIndex(), 2);
    // The current tab again changes nothing, even after its page was hidden by hand.
    row.pages[2]->SetActive(false);
    TabNavigator::SetSelect(row.tabs[2]->gameObject());
    EXPECT_FALSE(row.pages[2]->activeSelf());

    TabNavigator::DeSelectObject(row.tabs[0]->gameObject());
    TabNavigator::SetSelect(row.tabs[1]->gameObject());
    ExpectSelected(row, 1);
}

TEST_F(TabNavigatorTest, NavigatorsShareOneCurrentTab) {
    Row first = AddRow("first", 2);
    Row second = AddRow("second", 2);  // its start takes the current tab without deselecting
    EXPECT_EQ(TabNavigator::Current(), second.tabs[0]->gameObject());
    TabNavigator::SetSelect(first.tabs[1]->gameObject());
    ExpectSelected(second, -1);
    EXPECT_EQ(first.tabs[1]->gameObject()->GetComponent<engine::Image>()->color(), kSelected);

    // The current tab goes with its panel; the next selection skips it.
    engine::Object::Destroy(first.root);
    Tick();
    EXPECT_EQ(TabNavigator::Current(), nullptr);
    EXPECT_EQ(TabNavigator::CurrentIndex(), -1);
    TabNavigator::SetSelect(second.tabs[1]->gameObject());
    ExpectSelected(second, 1);
}

}  // namespace
