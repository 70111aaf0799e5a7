// The widgets the login screens use: the list of items of different sizes (layout top to
// bottom, binding to indexes, removal of every item) and the link event of the rich text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/EngineTest.h"
#include "widgets/TextPic.h"
#include "widgets/UIDiffSizeWarpContent.h"

namespace qvtest {
namespace {

class WidgetsTest : public EngineTest {};

TEST_F(WidgetsTest, ItemsStackTopToBottomAndBindToTheirIndexes) {
    auto* list = engine::GameObject::Create("List");
    list->EnsureTransform<engine::RectTransform>();
    auto* warp = list->AddComponent<qv::UIDiffSizeWarpContent>();
    auto* pattern = engine::GameObject::Create("Pattern");
    pattern->AddComponent<engine::Text>();
    pattern->SetActive(false);
    warp->itemTemplate = pattern;
    std::vector<std::pair<engine::GameObject*, int>> bound;
    warp->onInitializeItem = [&bound](engine::GameObject* item, int index) { bound.emplace_back(item, index); };

    const float heights[] = {30, 50, 20};
    for (int i = 0; i < 3; ++i) warp->AddItem(i, {400, heights[i]});
    ASSERT_EQ(bound.size(), 3u);
    EXPECT_FLOAT_EQ(warp->ContentHeight(), 100);
    const float tops[] = {0, -30, -80};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::GameObject* item = warp->Items()[i];
        EXPECT_EQ(bound[i], std::make_pair(item, i));
        EXPECT_TRUE(item->activeSelf());
        EXPECT_EQ(item->transform()->parent(), list->transform());
        EXPECT_NE(item->GetComponent<engine::Text>(), nullptr);
        auto* rect = dynamic_cast<engine::RectTransform*>(item->transform());
        ASSERT_NE(rect, nullptr);
        EXPECT_FLOAT_EQ(rect->sizeDelta().y, heights[i]);
        EXPECT_FLOAT_EQ(rect->anchoredPosition().y, tops[i]);
    }

    const auto old = warp->Items();
    engine::Ref<engine::GameObject> gone(old[0]);
    warp->RemoveAllItems();
    EXPECT_EQ(warp->ItemCount(), 0u);
    EXPECT_FALSE(old[0]->activeSelf());
    warp->AddItem(0, {400, 10});
    EXPECT_FLOAT_EQ(warp->ContentHeight(), 10);
    Tick();
    EXPECT_FALSE(gone);
    EXPECT_EQ(list->transform()->childCount(), 1);
}

TEST_F(WidgetsTest, TextPicRaisesItsLinkEvent) {
    auto* text = engine::GameObject::Create("Text")->AddComponent<qv::TextPic>();
    std::vector<std::string> clicked;
    const int handle = text->onHrefClick.AddListener([&clicked](std::string target) { clicked.push_back(target); });
    text->onHrefClick.Invoke("http://a/");
    text->onHrefClick.RemoveListener(handle);
    text->onHrefClick.Invoke("http://b/");
    EXPECT_EQ(clicked, (std::vector<std::string>{"http://a/"}));
}

}  // namespace
}  // namespace qvtest
