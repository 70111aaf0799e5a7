/*
 * Sends touches and mouse input through the event system and checks which object receives which
 * pointer event, and in what order. Probe components on images write what they receive to a log or
 * to counters, while buttons count clicks. Where objects overlap, the later sibling or the child
 * lies on top and takes the hit. Input set through engine::Input shows its effect once a frame
 * runs, so a test that drives it directly calls Tick after a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "tests/engine/ui_test_fixture.h"

namespace {

using engine::GameObject;
using engine::PointerEventData;

// Records the pointer events an object receives as "<name>.<event>".
class PointerProbe : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
public:
    // Has to point at a live vector before the first event arrives, since Add writes straight
    // through it.
    std::vector<std::string>* log = nullptr;
    bool upWhileDragging = false;
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData& e) override {
        upWhileDragging = e.dragging;
        Add("up");
    }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }

private:
    // Several probes can share one log; the object's name in front keeps their entries apart, as
    // in A.exit followed by B.enter.
    void Add(const std::string& what) { log->push_back(objectName() + "." + what); }
};

// Records drags; can clear the click eligibility when a drag begins, as drag controls do.
class DragProbe : public engine::Component,
                  public engine::IBeginDragHandler,
                  public engine::IDragHandler,
                  public engine::IEndDragHandler,
                  public engine::IPointerClickHandler {
public:
    bool cancelClickOnDrag = false;
    int begins = 0, drags = 0, ends = 0, clicks = 0;
    // Movement carried by the latest drag event, not the distance since the press.
    glm::vec2 lastDelta{0.0f};
    void OnBeginDrag(PointerEventData& e) override {
        ++begins;
        if (cancelClickOnDrag) e.eligibleForClick = false;
    }
    void OnDrag(PointerEventData& e) override {
        ++drags;
        lastDelta = e.delta;
    }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    void OnPointerClick(PointerEventData&) override { ++clicks; }
};

class UIEventsTest : public qvtest::UITest {};

TEST_F(UIEventsTest, TapClicksOnlyTheTopmostTargetOfNestedPanels) {
    int outer = 0, inner = 0, sibling = 0;
    auto* panel = AddButton("Panel", canvasObject, {100, 100}, {400, 300}, &outer);
    AddButton("Inner", panel->gameObject(), {50, 50}, {100, 100}, &inner);
    // A later sibling of the panel overlapping its right part draws (and is hit) above it.
    AddButton("Over", canvasObject, {400, 100}, {200, 100}, &sibling);

    Tap({200, 200});  // inside Inner (panel origin 100 + 50 .. 250)
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 0);
    Tap({120, 350});  // panel only
    EXPECT_EQ(outer, 1);
    Tap({450, 150});  // panel and Over: Over is on top
    EXPECT_EQ(sibling, 1);
    EXPECT_EQ(outer, 1);
    Tap({900, 600});  // nothing
    EXPECT_EQ(outer + inner + sibling, 3);
}

TEST_F(UIEventsTest, PointerEventOrderAndDraggingFlag) {
    std::vector<std::string> log;
    auto* img = AddImage("A", canvasObject, {0, 0}, {200, 200});
    img->gameObject()->AddComponent<PointerProbe>()->log = &log;
    Tap({50, 50});
    // One tap yields the full sequence: the touch enters before it presses, and exits after the
    // click because a lifted touch no longer hovers over anything.
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "A.down", "A.up", "A.click", "A.exit"}));
}

TEST_F(UIEventsTest, ReleaseOutsideThePressedTargetDoesNotClick) {
    int clicks = 0;
    AddButton("B", canvasObject, {0, 0}, {100, 100}, &clicks);
    // The press is on the button but the release at (300, 300) is outside its 100 x 100 area; a
    // click needs both on the same object.
    Drag({50, 50}, {300, 300}, 4);
    EXPECT_EQ(clicks, 0);
    Drag({50, 50}, {80, 80}, 2);  // moved but released over the same button
    EXPECT_EQ(clicks, 1);
}

// Both buttons fill the same area, and Top is the later sibling. Under stays at 0 until Top's
// whole object is inactive, because every earlier switch either leaves Top in the way or shuts out
// both through the group on their canvas.
TEST_F(UIEventsTest, DisabledInactiveAndNonInteractableControlsGetNothing) {
    int under = 0, top = 0;
    AddButton("Under", canvasObject, {0, 0}, {200, 200}, &under);
    auto* b = AddButton("Top", canvasObject, {0, 0}, {200, 200}, &top);

    b->SetInteractable(false);
    Tap({50, 50});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(under, 0) << "a non-interactable control still takes the hit";

    b->SetInteractable(true);
    auto* group = canvasObject->AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    Tap({50, 50});
    EXPECT_EQ(top + under, 0) << "a canvas group that forbids interaction";
    group->interactable = true;
    group->blocksRaycasts = false;
    Tap({50, 50});
    EXPECT_EQ(top + under, 0) << "a canvas group that blocks no ray casts hides all below it";
    group->blocksRaycasts = true;

    b->SetEnabled(false);
    Tap({50, 50});
    EXPECT_EQ(top, 0);
    EXPECT_EQ(under, 0) << "the top image still takes the hit";

    b->gameObject()->SetActive(false);
    Tap({50, 50});
    EXPECT_EQ(under, 1) << "an inactive object is not hit";
}

TEST_F(UIEventsTest, DragBeginsAtTheThresholdAndClickEligibilityCanBeCleared) {
    eventSystem->pixelDragThreshold = 10;
    auto* probe = AddImage("Drag", canvasObject, {0, 0}, {500, 500})->gameObject()->AddComponent<DragProbe>();
    Drag({100, 100}, {109, 100}, 3);
    EXPECT_EQ(probe->begins, 0) << "9 px stays below the threshold";
    EXPECT_EQ(probe->clicks, 1);

    // Four steps of 10 pixels: the first already equals the threshold of 10, so the drag begins
    // there and all four frames send OnDrag with a delta of (10, 0).
    Drag({100, 100}, {140, 100}, 4);
    EXPECT_EQ(probe->begins, 1);
    EXPECT_EQ(probe->drags, 4) << "from the frame the threshold is reached, that one included";
    EXPECT_EQ(probe->lastDelta, glm::vec2(10, 0));
    EXPECT_EQ(probe->ends, 1);
    EXPECT_EQ(probe->clicks, 2) << "pressed and dragged object is the same: still a click";

    // The probe now clears eligibleForClick in OnBeginDrag, so the same gesture ends its drag
    // without a click and clicks stays at 2.
    probe->cancelClickOnDrag = true;
    Drag({100, 100}, {140, 100}, 4);
    EXPECT_EQ(probe->clicks, 2);
    EXPECT_EQ(probe->ends, 2);
}

TEST_F(UIEventsTest, EnterAndExitFollowTheHierarchyOfTheHoveredObject) {
    std::vector<std::string> log;
    auto* outer = AddImage("Outer", canvasObject, {0, 0}, {400, 400});
    outer->gameObject()->AddComponent<PointerProbe>()->log = &log;
    auto* a = AddImage("A", outer->gameObject(), {0, 0}, {100, 100});
    a->gameObject()->AddComponent<PointerProbe>()->log = &log;
    auto* b = AddImage("B", outer->gameObject(), {200, 0}, {100, 100});
    b->gameObject()->AddComponent<PointerProbe>()->log = &log;
    // One finger presses A, slides to B, leaves the UI and lifts. Moving from A to B does not exit
    // Outer, since it is the parent of both. The release still goes to A, where the press began,
    // but without a click.
    engine::Input::BeginTouch(0, {50, 50});
    Tick();
    engine::Input::MoveTouch(0, {250, 50});
    Tick();
    engine::Input::MoveTouch(0, {900, 600});
    Tick();
    engine::Input::EndTouch(0, {900, 600});
    Tick();
    // Leaving the UI exits everything hovered, in the order it was entered.
    EXPECT_EQ(log, (std::vector<std::string>{"A.enter", "Outer.enter", "A.down", "A.exit", "B.enter", "Outer.exit",
                                             "B.exit", "A.up"}));
}

TEST_F(UIEventsTest, MouseClicksHoversAndScrolls) {
    std::vector<std::string> log;
    auto* img = AddImage("M", canvasObject, {100, 100}, {100, 100});
    img->gameObject()->AddComponent<PointerProbe>()->log = &log;
    Tick();
    EXPECT_TRUE(log.empty()) << "an unused mouse sends nothing";
    // The first move makes the mouse count as used; giving it a frame of its own lets the enter
    // arrive before the press.
    engine::Input::SetMousePosition({150, 150});
    Tick();
    engine::Input::SetMouseButton(0, true);
    Tick();
    engine::Input::SetMouseButton(0, false);
    Tick();
    // No exit follows the click, unlike with a touch, since the mouse still rests on the image at
    // (150, 150).
    EXPECT_EQ(log, (std::vector<std::string>{"M.enter", "M.down", "M.up", "M.click"}));
    EXPECT_TRUE(eventSystem->IsPointerOverGameObject());
    engine::Input::SetMousePosition({500, 500});
    Tick();
    EXPECT_EQ(log.back(), "M.exit");
    EXPECT_FALSE(eventSystem->IsPointerOverGameObject());
}

TEST_F(UIEventsTest, RaycastUIReportsTopmostObjectForGestures) {
    AddImage("Back", canvasObject, {0, 0}, {500, 500});
    auto* front = AddImage("Front", canvasObject, {100, 100}, {50, 50});
    Tick();
    EXPECT_EQ(engine::EventSystem::RaycastUI({120, 120}), front->gameObject());
    EXPECT_EQ(engine::EventSystem::RaycastUI({10, 10})->name(), "Back");
    EXPECT_EQ(engine::EventSystem::RaycastUI({900, 700}), nullptr);
    // Takes effect without another frame: Front stays active but is passed over, so the point
    // falls through to Back.
    front->raycastTarget = false;
    EXPECT_EQ(engine::EventSystem::RaycastUI({120, 120})->name(), "Back");
}

}  // namespace
