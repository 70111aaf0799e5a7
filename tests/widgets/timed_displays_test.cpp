// Timed displays on stepped frames of 0.1 s: the one-by-one display's spacing, waiting rest of
// the interval, auto-recycling and its timer after a script recycle; the replace display's
// places, its replacement after the minimum time, self-hiding, reuse and forced hiding; and the
// item slot's children.
#include <gtest/gtest.h>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "resources/GameObjectPool.h"
#include "tests/support/EngineTest.h"
#include "widgets/ItemContainers.h"
#include "widgets/UIDisplayOneByOne.h"
#include "widgets/UIReplaceDisplayItem.h"

namespace {

constexpr double kStep = 0.1;

class TimedDisplaysTest : public qvtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        itemTemplate = engine::GameObject::Create("Item");
        engine::RectTransform::Ensure(itemTemplate)->SetAnchoredPosition({40, 30});
        itemTemplate->SetActive(false);
        TickFrames(100, kStep);  // the clock well past any interval
    }
    float Now() const { return engine::Time::time; }
    // Steps frames until the clock has moved `seconds` on.
    void Advance(double seconds) {
        const double end = engine::Time::time + seconds - 1e-4;
        while (engine::Time::time < end) Tick(kStep);
    }

    // A one-by-one display with the item template, created with these settings.
    qv::UIDisplayOneByOne* OneByOne(float interval, float autoRecycle) {
        auto* go = engine::GameObject::Create("Display");
        engine::RectTransform::Ensure(go);
        go->SetActive(false);
        auto* d = go->AddComponent<qv::UIDisplayOneByOne>();
        d->Prefab = itemTemplate;
        d->MiniInterval = interval;
        d->AutoRecycleTime = autoRecycle;
        d->OnShowItem = [this](engine::GameObject* item) { shows.push_back({Now(), item}); };
        go->SetActive(true);
        return d;
    }

    struct Show {
        float at;
        engine::GameObject* item;
    };
    engine::GameObject* itemTemplate = nullptr;
    std::vector<Show> shows;
};

TEST_F(TimedDisplaysTest, OneByOnePoolIsMadeAtOnceUnderTheDisplay) {
    auto* d = OneByOne(1, -1);
    ASSERT_NE(d->pool(), nullptr);
    EXPECT_EQ(d->pool()->Name(), "_");
    EXPECT_EQ(d->pool()->GetAllCount(), 2);
    for (engine::GameObject* item : d->pool()->GetAllObjects()) {
        EXPECT_EQ(item->transform()->parent(), d->transform());
        EXPECT_EQ(item->transform()->localScale(), glm::vec3(1.0f));
        EXPECT_FALSE(item->activeSelf());
    }
}

TEST_F(TimedDisplaysTest, ThreeShowsAreSpacedByTheInterval) {
    auto* d = OneByOne(1, -1);
    const float t0 = Now();
    d->ShowOne();
    ASSERT_EQ(shows.size(), 1u);  // at once, before ShowOne returns
    engine::GameObject* first = shows[0].item;
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(static_cast<engine::RectTransform*>(first->transform())->anchoredPosition(), glm::vec2(0.0f));
    d->ShowOne();
    d->ShowOne();
    EXPECT_EQ(d->pendingCount(), 2);
    Advance(3.8);
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_NEAR(shows[1].at - t0, 1.0f, 0.15f);
    EXPECT_NEAR(shows[2].at - shows[1].at, 1.0f, 0.15f);
    EXPECT_EQ(d->pendingCount(), 0);
    // One item on display at a time: each show gave the one before back.
    EXPECT_EQ(d->currentItem(), shows[2].item);
    EXPECT_EQ(d->pool()->GetActiveCount(), 1);
    EXPECT_FALSE(d->IsInvoking("ShowNext"));  // the chain ended at the step that found nothing
}

TEST_F(TimedDisplaysTest, AShowSoonerThanTheIntervalWaitsForTheRest) {
    auto* d = OneByOne(1, -1);
    d->ShowOne();
    const float t0 = Now();
    Advance(1.5);  // the chain's next step found nothing and ended
    EXPECT_FALSE(d->IsInvoking("ShowNext"));
    d->ShowOne();  // long after: at once
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_NEAR(shows[1].at - t0, 1.5f, 0.15f);
    Advance(0.4);
    d->ShowOne();  // 0.4 s after the last show: waits 0.6 s more
    EXPECT_EQ(shows.size(), 2u);
    Advance(0.5);
    EXPECT_EQ(shows.size(), 2u);
    Advance(0.3);
    ASSERT_EQ(shows.size(), 3u);
    EXPECT_NEAR(shows[2].at - shows[1].at, 1.0f, 0.15f);
}

TEST_F(TimedDisplaysTest, AutoRecycleTakesTheItemBackAndNothingReplacesIt) {
    auto* d = OneByOne(5, 2);
    d->ShowOne();
    engine::GameObject* item = shows.at(0).item;
    Advance(1.8);
    EXPECT_TRUE(item->activeSelf());
    Advance(0.4);
    EXPECT_FALSE(item->activeSelf());
    EXPECT_EQ(d->currentItem(), nullptr);
    Advance(5);
    EXPECT_EQ(shows.size(), 1u);
    EXPECT_EQ(d->pool()->GetActiveCount(), 0);

    // Without auto-recycling the item stays until something else takes it away.
    auto* keep = OneByOne(5, -1);
    keep->ShowOne();
    Advance(10);
    EXPECT_EQ(keep->currentItem(), shows.back().item);
    EXPECT_TRUE(shows.back().item->activeSelf());
}

TEST_F(TimedDisplaysTest, AfterAScriptRecycleANewShowSurvivesTheOldTimer) {
    auto* d = OneByOne(0, 2);
    d->ShowOne();
    engine::GameObject* a = shows.at(0).item;
    Advance(0.5);
    d->Recycle(a);
    EXPECT_EQ(d->currentItem(), nullptr);
    EXPECT_FALSE(a->activeSelf());
    Advance(0.5);
    d->ShowOne();  // the pool's other item
    Advance(0.2);
    d->ShowOne();  // gives that back and hands out `a` again
    ASSERT_EQ(shows.size(), 3u);
    ASSERT_EQ(shows[2].item, a);
    Advance(1.3);  // past the first show's 2 s: its timer must not take `a` away
    EXPECT_EQ(d->currentItem(), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(log.Contains("Object has UnSpawn!"));
    Advance(0.8);  // `a`'s own timer, 2 s after its show
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(log.Contains("Object has UnSpawn!"));
}

TEST_F(TimedDisplaysTest, RecyclingAnotherObjectLeavesTheCurrentItem) {
    auto* d = OneByOne(0, -1);
    d->ShowOne();
    Advance(0.2);
    d->ShowOne();
    ASSERT_EQ(shows.size(), 2u);
    engine::GameObject* other = d->pool()->Spawn(glm::vec3(0), glm::quat(1, 0, 0, 0));
    d->Recycle(other);
    d->Recycle(nullptr);
    EXPECT_EQ(d->currentItem(), shows[1].item);
    EXPECT_TRUE(shows[1].item->activeSelf());
    EXPECT_FALSE(other->activeSelf());
}

class ReplaceDisplayTest : public TimedDisplaysTest {
protected:
    qv::UIReplaceDisplayItem* Replace(int maxCount, float remain, float minSeconds) {
        auto* go = engine::GameObject::Create("Replace");
        auto* r = go->AddComponent<qv::UIReplaceDisplayItem>();
        r->MaxCount = maxCount;
        r->RemainSeconds = remain;
        r->MinSeconds = minSeconds;
        r->Prefab = itemTemplate;
        r->OnShowNext = [this](engine::GameObject* item) { events.push_back({"show", Now(), item}); };
        r->OnHide = [this](engine::GameObject* item) { events.push_back({"hide", Now(), item}); };
        return r;
    }
    struct Event {
        std::string kind;
        float at;
        engine::GameObject* item;
    };
    std::vector<Event> events;
};

TEST_F(ReplaceDisplayTest, ThreePlacesFillAtOnceAndTheOldestGivesWayAfterTheMinimum) {
    auto* r = Replace(3, 10, 2);
    const float t0 = Now();
    for (int i = 0; i < 3; ++i) r->AddOne();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(r->pendingCount(), 0);
    std::vector<engine::GameObject*> items = r->ShownItems();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, "show");
        EXPECT_EQ(events[i].item, items[i]);  // in order, the newest drawn last
        EXPECT_TRUE(items[i]->activeSelf());
        EXPECT_EQ(items[i]->transform()->parent(), r->transform());
        EXPECT_EQ(items[i]->transform()->GetSiblingIndex(), i);
    }
    Advance(0.5);
    r->AddOne();  // every place taken and the oldest shown less than 2 s
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(r->pendingCount(), 1);
    Advance(1.3);
    EXPECT_EQ(events.size(), 3u);
    Advance(0.3);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[3].kind, "hide");
    EXPECT_EQ(events[3].item, items[0]);
    EXPECT_EQ(events[4].kind, "show");
    EXPECT_NEAR(events[4].at - t0, 2.0f, 0.15f);
    EXPECT_EQ(events[3].at, events[4].at);  // in the same frame
    // The freed object is reused (first in, first out), not a new clone.
    EXPECT_EQ(events[4].item, items[0]);
    EXPECT_EQ(r->transform()->childCount(), 3);
    EXPECT_EQ(r->ShownItems(), (std::vector<engine::GameObject*>{items[1], items[2], items[0]}));
    EXPECT_EQ(items[0]->transform()->GetSiblingIndex(), 2);
}

TEST_F(ReplaceDisplayTest, ItemsHideThemselvesAndAreReused) {
    auto* r = Replace(3, 1, 0.5f);
    r->AddOne();
    Advance(0.5);
    r->AddOne();
    std::vector<engine::GameObject*> items = r->ShownItems();
    Advance(0.6);
    EXPECT_EQ(r->ShownItems(), (std::vector<engine::GameObject*>{items[1]}));
    EXPECT_FALSE(items[0]->activeSelf());
    EXPECT_EQ(r->FreeCount(), 1u);
    Advance(0.5);
    EXPECT_TRUE(r->ShownItems().empty());
    r->AddOne();
    r->AddOne();
    r->AddOne();
    // The hidden objects first, in the order they were hidden; then a new clone.
    std::vector<engine::GameObject*> again = r->ShownItems();
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[0], items[0]);
    EXPECT_EQ(again[1], items[1]);
    EXPECT_EQ(r->transform()->childCount(), 3);
}

TEST_F(ReplaceDisplayTest, ForceHideStopsTheTimerAndFreesThePlace) {
    auto* r = Replace(1, 1, 5);
    r->AddOne();
    r->AddOne();  // waits: one place, the item shown less than 5 s
    engine::GameObject* item = r->ShownItems().at(0);
    Advance(0.3);
    events.clear();
    r->ForceHide(item);
    // Hidden, and the waiting request takes the place at once with the same object.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, "hide");
    EXPECT_EQ(events[1].kind, "show");
    EXPECT_EQ(r->pendingCount(), 0);
    Advance(0.8);  // the first show's timer would have fired at 1 s
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(item->activeSelf());
    Advance(0.3);  // the second show's own timer
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].kind, "hide");
    r->ForceHide(item);  // not shown: nothing
    r->ForceHide(nullptr);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ReplaceDisplayTest, NoPlacesLeavesRequestsWaiting) {
    auto* r = Replace(0, 1, 0);
    r->AddOne();
    Advance(1);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(r->pendingCount(), 1);
    r->MaxCount = 1;
    r->AddOne();
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(r->pendingCount(), 1);
}

TEST_F(TimedDisplaysTest, ItemSlotArrangesItsChildren) {
    auto* slot = engine::GameObject::Create("Slot");
    auto* bottom = engine::GameObject::Create("bg");
    auto* mark = engine::GameObject::Create("sel");
    auto* other = engine::GameObject::Create("Other");
    other->transform()->SetParent(slot->transform());
    mark->transform()->SetParent(slot->transform());
    bottom->transform()->SetLocalScale(glm::vec3(3.0f));
    auto* c = slot->AddComponent<qv::UI_Item_Container>();
    c->BottomImage = bottom;
    c->TopMarkImage = mark;
    Tick();
    EXPECT_EQ(bottom->name(), "Panel");
    EXPECT_EQ(mark->name(), "mark");
    EXPECT_EQ(bottom->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(mark->transform()->GetSiblingIndex(), 2);
    EXPECT_EQ(bottom->transform()->localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(mark->activeSelf());
    EXPECT_FALSE(c->isChosen());
    c->onChoosed();
    EXPECT_TRUE(mark->activeSelf());
    EXPECT_TRUE(c->isChosen());
    c->unChoosed();
    EXPECT_FALSE(mark->activeSelf());

    auto tex = std::make_shared<engine::Texture2D>("t", 8, 8);
    auto spriteA = std::make_shared<engine::Sprite>("a", tex, engine::Rect(0, 0, 8, 8), glm::vec2(4), 100.0f);
    auto spriteB = std::make_shared<engine::Sprite>("b", tex, engine::Rect(0, 0, 8, 8), glm::vec2(4), 100.0f);
    auto* icon = engine::GameObject::Create("Icon");
    icon->AddComponent<engine::Image>()->SetSprite(spriteA);
    c->setContent(icon);
    c->setContent(icon);
    EXPECT_EQ(c->contentObject.get(), icon);
    engine::Transform* second = slot->transform()->GetChild(1);
    EXPECT_EQ(second->gameObject()->name(), "content");
    EXPECT_EQ(slot->transform()->GetChild(2)->gameObject()->name(), "content");
    EXPECT_EQ(slot->transform()->childCount(), 5);

    auto* swap = engine::GameObject::Create("Swap");
    swap->AddComponent<engine::Image>()->SetSprite(spriteB);
    c->changeContent(swap);
    EXPECT_EQ(second->gameObject()->GetComponent<engine::Image>()->sprite(), spriteB);
    c->changeContent(engine::GameObject::Create("NoImage"));
    EXPECT_EQ(second->gameObject()->GetComponent<engine::Image>()->sprite(), spriteB);

    c->deleteContent();  // changes nothing
    EXPECT_EQ(slot->transform()->childCount(), 5);
    c->contentName = "missing";
    c->deleteContent();
    EXPECT_TRUE(log.Contains("[UI_Item_Container] no child missing under Slot"));
}

}  // namespace
