// The ring list: item positions in both directions, the window of bound items at a turn, the
// clones made anew on coming back, the spring-back at the start in Normal mode only, and the
// changes of the record list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineTest.h"
#include "widgets/UIRingWrapContent.h"

namespace qvtest {
namespace {

using Ring = qv::UIRingWrapContent;

// A ring on a free 200x200 rectangle centred on the origin, so screen points are local points;
// items every 30 degrees on a circle of radius 10.
class RingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* go = engine::GameObject::Create("Ring");
        engine::RectTransform::Ensure(go)->SetSizeDelta({200, 200});
        ring = go->AddComponent<Ring>();
        auto* content = engine::GameObject::Create("Content");
        ring->m_Content = engine::RectTransform::Ensure(content);
        content->transform()->SetParent(go->transform(), false);
        ring->m_ItemPrefab = engine::GameObject::Create("Item");
        ring->m_ItemPrefab->SetActive(false);
        ring->m_OneItemAngle = 30;
        ring->onInitializeItem = [this](engine::GameObject*, int index) { fills.push_back(index); };
    }
    std::set<int> Bound() const {
        std::set<int> out;
        for (const qv::ItemData& item : ring->Records())
            if (item.ItemObj) out.insert(item.Index);
        return out;
    }
    // Drags from the point at `fromDegrees` to the one at `toDegrees` (angles from the up axis).
    void Turn(float fromDegrees, float toDegrees) {
        auto at = [](float d) { return glm::vec2(std::sin(glm::radians(d)), std::cos(glm::radians(d))) * 100.0f; };
        engine::PointerEventData e(nullptr);
        e.position = at(fromDegrees);
        ring->OnBeginDrag(e);
        e.position = at(toDegrees);
        e.delta = at(toDegrees) - at(fromDegrees);
        ring->OnDrag(e);
        ring->OnEndDrag(e);
    }

    Ring* ring = nullptr;
    std::vector<int> fills;
};

TEST_F(RingTest, ItemsLieOnTheCircleInTheRingsDirection) {
    ring->InitItem(6);
    const glm::vec3 clockwise = ring->ItemPosition(3);
    EXPECT_NEAR(clockwise.x, 0, 1e-4f);
    EXPECT_NEAR(clockwise.y, 10, 1e-4f);
    ring->SetDirection(Ring::RingDirection::contraclockwise);
    const glm::vec3 counter = ring->ItemPosition(3);
    EXPECT_NEAR(counter.x, 0, 1e-4f);
    EXPECT_NEAR(counter.y, -10, 1e-4f);
    ring->SetDirection(Ring::RingDirection::clockwise);
    const qv::ItemData& third = ring->Records()[3];
    ASSERT_TRUE(third.ItemObj);
    EXPECT_EQ(third.ItemObj->name(), "Item3");
    EXPECT_NEAR(third.ItemObj->transform()->localPosition().y, 10, 1e-4f);
}

TEST_F(RingTest, TheWindowFollowsTheTurnAndReturningItemsAreNewClones) {
    ring->SetShowType(Ring::RingShowType::Loop);
    ring->InitItem(10);
    EXPECT_EQ(Bound(), (std::set<int>{0, 1, 2, 3}));
    engine::Ref<engine::GameObject> first = ring->Records()[0].ItemObj;
    fills.clear();
    Turn(90, 25);  // to -65 degrees
    TickFrames(120);
    EXPECT_NEAR(ring->CurrentAngle(), -65, 1e-3f);
    EXPECT_EQ(ring->FirstPosition(), 2);
    EXPECT_EQ(Bound(), (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(first) << "item 0 left the window and was destroyed";
    Turn(25, 90);
    TickFrames(120);
    EXPECT_EQ(Bound(), (std::set<int>{0, 1, 2, 3}));
    ASSERT_TRUE(ring->Records()[0].ItemObj);
    EXPECT_NE(ring->Records()[0].ItemObj.get(), first.get());
    EXPECT_NE(std::find(fills.begin(), fills.end(), 0), fills.end()) << "the new clone is filled again";
}

TEST_F(RingTest, AHugeViewCountBindsEveryItemFromTheWindowsStart) {
    ring->SetShowType(Ring::RingShowType::Loop);
    ring->m_ViewItemNum = std::numeric_limits<int32_t>::max();
    ring->InitItem(10);
    EXPECT_EQ(Bound(), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Turn(90, 25);  // to -65 degrees: the window starts one before position 2
    TickFrames(120);
    EXPECT_EQ(ring->FirstPosition(), 2);
    EXPECT_EQ(Bound(), (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(RingTest, TurningPastTheStartSpringsBackOnlyInNormalMode) {
    struct Case {
        Ring::RingShowType type;
        Ring::RingDirection direction;
        float settled;
    };
    const Case cases[] = {{Ring::RingShowType::Normal, Ring::RingDirection::clockwise, 0},
                          {Ring::RingShowType::Loop, Ring::RingDirection::clockwise, 40},
                          {Ring::RingShowType::Normal, Ring::RingDirection::contraclockwise, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + static_cast<int>(c.direction));
        ring->SetShowType(c.type);
        ring->SetDirection(c.direction);
        ring->InitItem(10);
        Turn(0, 40);
        TickFrames(180);
        EXPECT_NEAR(ring->CurrentAngle(), c.settled, 1e-3f);
    }
}

TEST_F(RingTest, RecordChangesRenumberAndStayInsideTheRecords) {
    ring->InitItem(5);
    fills.clear();
    ring->DelItem(5);
    ring->DelItem(-1);
    EXPECT_EQ(ring->Records().size(), 5u);
    ring->DelItem(0);
    ASSERT_EQ(ring->Records().size(), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ring->Records()[i].Index, i);
    EXPECT_EQ(fills, (std::vector<int>{0, 1, 2, 3})) << "every placed item is filled again";
    ring->AddItem();
    EXPECT_EQ(ring->Records().back().Index, 4);
    // RemoveItem and ClearItems leave the count above the records; a refresh stays inside them.
    ring->RemoveItem(4);
    ring->ClearItems();
    ring->UpdateItemPostion();
    Turn(0, 10);
    TickFrames(5);
    EXPECT_TRUE(ring->Records().empty());

    ring->m_OneItemAngle = 0;
    EXPECT_EQ(ring->FirstPosition(), 0) << "no angle per item";
    EXPECT_EQ(qv::AngleBounds(10, 50).ToString(), "AngleBounds: center[30],extents[20],min[10],max[50]");
}

}  // namespace
}  // namespace qvtest
