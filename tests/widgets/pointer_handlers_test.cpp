// Pointer and drag handlers on an overlay canvas with injected touches: the card-drag decision
// table, a card drag beside the list's own scrolling, drops carrying the card's parameters,
// clicks handed on to the nodes under a card or a pass-through layer, the horizontal drag object
// and the invisible blocker.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "frame/DelayLuaFun.h"
#include "tests/engine/ui_test_fixture.h"
#include "ui/UITools.h"
#include "widgets/HandCards.h"
#include "widgets/PointerHandlers.h"

namespace {

using qv::ClickHandCard;
using qv::DragHandCard;
using qv::DropHandCard;

class PointerHandlersTest : public qvtest::UITest {
protected:
    // A vertical list: view (scroll view) > content > row > card, so the card finds the scroll
    // view three levels up. The content's top sits on the view's top; the card is 100x100 at
    // screen (100, 300).
    void MakeList() {
        auto* view = AddImage("View", canvasObject, {100, 100}, {300, 300});
        scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
        auto* contentImage = AddImage("Content", view->gameObject(), {0, 0}, {300, 1000});
        content = contentImage->rectTransform();
        content->SetAnchors({0, 1}, {0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        scroll->content = content;
        scroll->horizontal = false;
        scroll->inertia = false;
        auto* row = AddRect("Row", content->gameObject(), {0, 900}, {300, 100});
        cardObject = AddImage("Card", row->gameObject(), {0, 0}, {100, 100})->gameObject();
        card = cardObject->AddComponent<DragHandCard>();
        card->DragParam = 7;
        card->DropParam = 8;
        card->DragBeginFun = [this](int32_t a, int32_t b, engine::GameObject* dragged) {
            calls.push_back("begin " + std::to_string(a) + "," + std::to_string(b));
            draggedSeen = dragged;
        };
        card->DragEndFun = [this](int32_t a, int32_t b) {
            calls.push_back("end " + std::to_string(a) + "," + std::to_string(b));
        };
        card->OnDragStay = [this](int32_t, int32_t) { ++stays; };
        Tick();
    }
    glm::vec2 CardCentre() const {
        auto corners = static_cast<engine::RectTransform*>(cardObject->transform())->GetWorldCorners();
        return glm::vec2((corners[0] + corners[2]) * 0.5f);
    }

    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
    engine::GameObject* cardObject = nullptr;
    DragHandCard* card = nullptr;
    engine::GameObject* draggedSeen = nullptr;
    std::vector<std::string> calls;
    int stays = 0;
};

TEST_F(PointerHandlersTest, CardDragDecisionTable) {
    auto* c = engine::GameObject::Create("Card")->AddComponent<DragHandCard>();
    struct Case {
        bool x, y;
        float dx, dy;
        bool drag;
    } cases[] = {
        {true, true, 0, 0, true},       // both axes: any movement
        {true, false, 1, 1.9f, true},   // along x, less than 2 across
        {true, false, 1, -2, false},    // 2 across rules it out
        {true, false, 0.5f, 0, false},  // less than 1 along
        {true, false, -30, 1, true},    // either direction
        {false, true, 1.9f, 1, true},  {false, true, 2, 40, false},
        {false, true, 0, 0.9f, false}, {false, false, 50, 50, false},  // neither axis: only with a minimum of 0 or less
    };
    const glm::vec2 start(200, 300);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << k.y << " " << k.dx << "," << k.dy);
        c->isDragX = k.x;
        c->isDragY = k.y;
        EXPECT_EQ(c->IsCardDrag(start + glm::vec2(k.dx, k.dy), start), k.drag);
    }
    c->isDragX = c->isDragY = false;
    c->minDragOffset = 0;
    EXPECT_TRUE(c->IsCardDrag(start, start));
}

TEST_F(PointerHandlersTest, OffAxisGestureScrollsTheListAndACardDragMovesACopy) {
    MakeList();
    card->isDragX = true;
    card->isDragY = false;
    card->hasScroll = true;
    const glm::vec2 at = CardCentre();

    // Vertical: no card drag, the list scrolls with the finger.
    const float before = content->anchoredPosition().y;
    Drag(at, at + glm::vec2(0, 60), 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_GT(content->anchoredPosition().y, before + 30);
    EXPECT_EQ(stays, 0);

    // Horizontal: a copy follows the finger; the list does not move; the copy goes at the end.
    const float scrolled = content->anchoredPosition().y;
    const glm::vec2 from = CardCentre();
    Drag(from, from + glm::vec2(80, 0), 8, false);
    ASSERT_EQ(calls, (std::vector<std::string>{"begin 7,8"}));
    ASSERT_NE(draggedSeen, nullptr);
    EXPECT_NE(draggedSeen, cardObject);
    engine::Ref<engine::GameObject> copy(draggedSeen);
    EXPECT_EQ(copy->transform()->parent(), cardObject->transform());
    EXPECT_FALSE(copy->GetComponent<engine::CanvasGroup>()->blocksRaycasts);
    EXPECT_GT(stays, 0);
    EXPECT_TRUE(card->dragging());
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, scrolled);
    const glm::vec3 centre = copy->transform()->position();
    EXPECT_NEAR(centre.x, from.x + 80, 0.5f);
    EXPECT_NEAR(centre.y, from.y, 0.5f);

    engine::Input::EndTouch(0, from + glm::vec2(80, 0));
    Tick();
    EXPECT_EQ(calls.back(), "end 7,8");
    EXPECT_FALSE(copy.IsAlive());
    EXPECT_FALSE(card->dragging());
    EXPECT_TRUE(cardObject->activeInHierarchy());
}

TEST_F(PointerHandlersTest, BothAxesStartTheCardDragAtOnceAndNothingScrolls) {
    MakeList();
    card->hasScroll = true;
    const float before = content->anchoredPosition().y;
    const glm::vec2 at = CardCentre();
    Drag(at, at + glm::vec2(0, 60), 6);
    EXPECT_EQ(calls, (std::vector<std::string>{"begin 7,8", "end 7,8"}));
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, before);
}

TEST_F(PointerHandlersTest, SelfDragNeedsItsParentNode) {
    MakeList();
    card->isSelf = true;
    const glm::vec2 at = CardCentre();
    Drag(at, at + glm::vec2(60, 0), 6);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains("[DragHandCard] isSelf without a SetParent node"));
    EXPECT_EQ(cardObject->transform()->parent()->gameObject()->name(), "Row");

    // With its parent node the card itself moves there and goes away at the end of the drag.
    auto* layer = AddRect("DragLayer", canvasObject, {0, 0}, {1280, 720});
    card->SetParent(layer->gameObject());
    engine::Ref<engine::GameObject> self(cardObject);
    Drag(at, at + glm::vec2(60, 0), 6, false);
    EXPECT_EQ(draggedSeen, cardObject);
    EXPECT_EQ(cardObject->transform()->parent(), layer);
    engine::Input::EndTouch(0, at + glm::vec2(60, 0));
    Tick();
    EXPECT_FALSE(self.IsAlive());
}

TEST_F(PointerHandlersTest, DropsCarryTheCardsParameters) {
    MakeList();
    auto* target = AddImage("Slot", canvasObject, {700, 300}, {200, 200})->gameObject();
    auto* drop = target->AddComponent<DropHandCard>();
    auto* glow = AddRect("Glow", target, {0, 0}, {200, 200})->gameObject();
    drop->receivingObject = glow;
    drop->DropParam = 99;  // the target's own fields are not what the callbacks pass
    drop->OnPointerEnterParam1 = 98;
    std::vector<std::string> got;
    drop->OnPointerEnterFun = [&](int32_t a, int32_t b) {
        got.push_back("enter " + std::to_string(a) + "," + std::to_string(b));
    };
    drop->OnPointerExitFun = [&](int32_t a, int32_t b) {
        got.push_back("exit " + std::to_string(a) + "," + std::to_string(b));
    };
    drop->GetDropFun = [&](int32_t a, int32_t b) {
        got.push_back("drop " + std::to_string(a) + "," + std::to_string(b));
    };
    glow->SetActive(true);
    drop->SetEnabled(false);
    drop->SetEnabled(true);
    EXPECT_FALSE(glow->activeSelf());  // hidden when enabled

    // A pointer crossing the target without a dragged card does nothing.
    Drag({800, 100}, {800, 400}, 3);
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(glow->activeSelf());

    const glm::vec2 at = CardCentre();
    Drag(at, {800, 400}, 10, false);
    EXPECT_EQ(got, (std::vector<std::string>{"enter 7,8"}));
    EXPECT_TRUE(glow->activeSelf());
    engine::Input::EndTouch(0, {800, 400});
    Tick();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[1], "drop 7,8");
    EXPECT_FALSE(glow->activeSelf());
}

TEST_F(PointerHandlersTest, ClickHandCardClicksTheButtonBelowAndNotTheOneInFront) {
    int below = 0, front = 0;
    AddButton("Below", canvasObject, {100, 100}, {200, 200}, &below);
    auto* cardImage = AddImage("Card", canvasObject, {100, 100}, {200, 200});
    cardImage->gameObject()->SetActive(false);  // set up as a template is, then enabled
    auto* click = cardImage->gameObject()->AddComponent<ClickHandCard>();
    auto* glow = AddRect("Glow", cardImage->gameObject(), {0, 0}, {10, 10})->gameObject();
    click->receivingObject = glow;
    click->OnPointerClickParam1 = 3;
    click->OnPointerClickParam2 = 4;
    click->OnPointerEnterParam1 = 5;
    click->OnPointerExitParam2 = 6;
    std::vector<std::string> got;
    click->OnPointerClickFun = [&](int32_t a, int32_t b) {
        got.push_back("click " + std::to_string(a) + "," + std::to_string(b) + " below " + std::to_string(below));
    };
    click->OnPointerEnterFun = [&](int32_t a, int32_t b) {
        got.push_back("enter " + std::to_string(a) + "," + std::to_string(b));
    };
    click->OnPointerExitFun = [&](int32_t a, int32_t b) {
        got.push_back("exit " + std::to_string(a) + "," + std::to_string(b));
    };
    cardImage->gameObject()->SetActive(true);
    Tick();
    EXPECT_FALSE(glow->activeSelf());

    Tap({200, 200});
    // The button below is pressed by the passed submit and by the passed click, before the
    // card's own callback; a lifted finger leaves the card.
    EXPECT_EQ(below, 2);
    EXPECT_EQ(got, (std::vector<std::string>{"enter 5,0", "click 3,4 below 2", "exit 0,6"}));
    EXPECT_FALSE(glow->activeSelf());

    // Straight through PassEvent: a button in front of the card gets nothing.
    AddButton("Front", canvasObject, {150, 150}, {50, 50}, &front);
    engine::PointerEventData e(eventSystem);
    e.position = {175, 175};
    click->PassEvent(e, ClickHandCard::EventKind::PointerClick);
    EXPECT_EQ(front, 0);
    EXPECT_EQ(below, 3);
}

TEST_F(PointerHandlersTest, EventPassClicksTheNearestNodeBelowWithTheThrottleCleared) {
    std::vector<std::string> got;
    auto* far = AddButton("Far", canvasObject, {100, 100}, {200, 200}, nullptr);
    auto* near = AddButton("Near", canvasObject, {100, 100}, {200, 200}, nullptr);
    far->onClick.AddListener([&] { got.push_back("far"); });
    near->onClick.AddListener([&] {
        got.push_back(std::string("near passed=") + (qv::UITools::IsPassedEvent ? "1" : "0") +
                      " throttled=" + (qv::DelayLuaFun::IsInCountDown() ? "1" : "0"));
    });
    AddImage("Pass", canvasObject, {100, 100}, {200, 200})->gameObject()->AddComponent<qv::EventPass>();
    TickFrames(30);  // past the throttle's interval from the start of the clock
    engine::Input::BeginTouch(0, {200, 200});
    Tick();
    qv::DelayLuaFun::SetNow();  // a click a moment ago: the throttle would swallow the next
    ASSERT_TRUE(qv::DelayLuaFun::IsInCountDown());
    engine::Input::EndTouch(0, {200, 200});
    Tick();
    EXPECT_EQ(got, (std::vector<std::string>{"near passed=1 throttled=0"}));
    EXPECT_FALSE(qv::UITools::IsPassedEvent);
}

TEST_F(PointerHandlersTest, MyDragObjectKeepsItsHeightReportsOnceAndReturns) {
    auto* rect = AddImage("Knob", canvasObject, {100, 100}, {100, 100})->rectTransform();
    auto* knob = rect->gameObject()->AddComponent<qv::MyDragObject>();
    std::vector<std::string> got;
    std::vector<glm::vec3> released;
    knob->MouseUpParam = 1;
    knob->DestroyFuncParam1 = 2;
    knob->MouseUpFunc = [&](int32_t p) { got.push_back("up " + std::to_string(p)); };
    knob->DestroyFunc = [&](int32_t a, int32_t) { got.push_back("destroy " + std::to_string(a)); };
    knob->DistanceFunc = [&](glm::vec3 p, int32_t, int32_t) { released.push_back(p); };
    knob->StartDragFunc = [&](int32_t) { got.push_back("start"); };
    Tick();
    const glm::vec3 start = rect->localPosition();

    engine::Input::BeginTouch(0, {150, 150});
    Tick();
    for (int i = 1; i <= 5; ++i) {
        engine::Input::MoveTouch(0, glm::vec2(150 + 20 * i, 150 - 15 * i));
        Tick();
        EXPECT_FLOAT_EQ(rect->localPosition().y, 60.0f) << i;
    }
    const glm::vec3 last = rect->localPosition();
    EXPECT_FLOAT_EQ(last.x, start.x);  // only the position callbacks move x
    engine::Input::EndTouch(0, {250, 75});
    Tick();
    // Pointer up comes before end drag, so the release callback wins the one-shot.
    EXPECT_EQ(got, (std::vector<std::string>{"start", "up 1"}));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_FLOAT_EQ(released[0].y, 61.0f);  // the last move added 1 to the kept height 60
    EXPECT_EQ(rect->localPosition(), start);

    got.clear();
    Drag({150, 150}, {200, 100}, 5);
    EXPECT_EQ(got, (std::vector<std::string>{"start"}));  // fired once per enabling
    knob->SetEnabled(false);
    knob->SetEnabled(true);
    got.clear();
    knob->MouseUpFunc = nullptr;
    Drag({150, 150}, {200, 100}, 5);
    EXPECT_EQ(got, (std::vector<std::string>{"start", "destroy 2"}));
}

TEST_F(PointerHandlersTest, NoDrawBlockDrawsNothingButBlocksWhatIsBehind) {
    int behind = 0;
    AddButton("Behind", canvasObject, {100, 100}, {200, 200}, &behind);
    auto* block = AddRect("Block", canvasObject, {100, 100}, {200, 200})->gameObject()->AddComponent<qv::NoDrawBlock>();
    Tick();
    block->Rebuild();
    EXPECT_TRUE(block->mesh().vertices.empty());
    EXPECT_EQ(engine::EventSystem::RaycastUI({200, 200}), block->gameObject());
    Tap({200, 200});
    EXPECT_EQ(behind, 0);
    block->SetEnabled(false);  // the same tap reaches the button once the block is gone
    Tap({200, 200});
    EXPECT_EQ(behind, 1);
}

}  // namespace
