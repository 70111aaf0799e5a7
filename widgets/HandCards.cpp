/*
 * Turns pointer events into card drags, drops and clicks. OnBeginDrag stores the start point,
 * OnDrag compares later positions with it until the gesture counts as a card drag, and OnEndDrag
 * destroys the dragged node and resets the gesture state. The link between a dragged card and a
 * drop target is the event's pointerDrag: the target looks up the card there and reacts only while
 * that card has a dragged node. Clicks take a separate path, in which the clicked card repeats the
 * event on the nodes its ray hits behind it and then calls its own callback.
 */
#include "widgets/HandCards.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"

namespace qv {

namespace {

// The card a pointer drags: the DragHandCard on its dragged node, when it has a dragged node.
DragHandCard* DraggedCard(const engine::PointerEventData& e) {
    // pointerDrag is the card that took the gesture, not the copy following the pointer, so the
    // parameters read by a drop target are those of the original.
    engine::GameObject* dragged = e.pointerDrag.get();
    DragHandCard* card = dragged ? dragged->GetComponent<DragHandCard>() : nullptr;
    // A card whose gesture is still scrolling the list has no dragged node and counts as no card,
    // so drop targets stay dark while the user scrolls.
    return card && card->draggedNode() ? card : nullptr;
}

void Show(const engine::Ref<engine::GameObject>& node, bool on) {
    if (engine::GameObject* go = node.get()) go->SetActive(on);
}

}  // namespace

// ---- DragHandCard ----

bool DragHandCard::IsCardDrag(glm::vec2 p, glm::vec2 s) const {
    // With both axes free the first move is a card drag whatever its length; neither offset is
    // looked at.
    if (isDragX && isDragY) return true;
    const float dx = std::fabs(p.x - s.x);
    const float dy = std::fabs(p.y - s.y);
    // The free axis needs at least minDragOffset and the other must stay under
    // maxConstraintOffset. With the defaults 1 and 2 and only isDragX on, a move of (5, 1) drags
    // the card, while (5, 3) is left to the scroll view.
    if (isDragX) return dy < maxConstraintOffset && dx >= minDragOffset;
    if (isDragY) return dx < maxConstraintOffset && dy >= minDragOffset;
    return 0 >= minDragOffset;
}

// Climbs exactly three parents and takes the ScrollRect there; a shallower hierarchy gives null. A
// view once found is reused without climbing again, while a failed search is repeated on the next
// call.
engine::ScrollRect* DragHandCard::Scroll() {
    if (scroll_) return scroll_.get();
    engine::Transform* t = transform();
    for (int i = 0; i < 3 && t; ++i) t = t->parent();
    if (t) scroll_ = t->gameObject()->GetComponent<engine::ScrollRect>();
    return scroll_.get();
}

void DragHandCard::OnBeginDrag(engine::PointerEventData& e) {
    start_ = e.position;
    // Nobody knows yet whether this will be a card drag, so the scroll view gets its begin event
    // now and can follow the moves that OnDrag passes on.
    if (hasScroll)
        if (engine::ScrollRect* s = Scroll()) s->OnBeginDrag(e);
}

bool DragHandCard::StartCardDrag(engine::PointerEventData& e) {
    engine::GameObject* parent = parent_ ? parent_.get() : gameObject();
    if (isSelf && parent == gameObject()) {
        // A node cannot be put under itself: a self-dragging card needs its SetParent node.
        if (!refused_)
            engine::Debug::LogError("[DragHandCard] isSelf without a SetParent node: " + gameObject()->name());
        // OnDrag tries again on each further move because no dragged node exists; the flag limits
        // the log to one line per gesture.
        refused_ = true;
        return false;
    }
    engine::GameObject* dragged = isSelf ? gameObject() : engine::Object::Instantiate(gameObject());
    if (!dragged) return false;
    // Stored before PlaceAtPointer runs, since that method finds the node through this reference.
    m_DraggingIcon = dragged;
    dragged->transform()->SetParent(parent->transform(), false);
    dragged->transform()->SetAsLastSibling();
    auto* group = dragged->GetComponent<engine::CanvasGroup>();
    if (!group) group = dragged->AddComponent<engine::CanvasGroup>();
    // The dragged node sits under the pointer and would otherwise catch the raycasts meant for the
    // drop target below it.
    group->blocksRaycasts = false;
    PlaceAtPointer(e);
    if (isSelf && hasScroll) hasScroll = false;
    // Called with the node already placed, but before OnDrag sets dragging_, so dragging() is
    // still false inside this callback.
    if (DragBeginFun) DragBeginFun(DragParam, DropParam, dragged);
    return true;
}

void DragHandCard::PlaceAtPointer(const engine::PointerEventData& e) {
    engine::GameObject* dragged = m_DraggingIcon.get();
    if (!dragged) return;
    auto* rect = dynamic_cast<engine::RectTransform*>(dragged->transform());
    if (!rect) return;
    // Anchors and pivot go to the centre first, so the position set below puts the middle of the
    // card under the pointer. If the screen point cannot be converted, the node keeps its last
    // position.
    rect->SetAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    rect->SetPivot(glm::vec2(0.5f));
    glm::vec3 world;
    if (engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, e.position, e.pressEventCamera(), world))
        rect->SetPosition(world);
}

void DragHandCard::OnDrag(engine::PointerEventData& e) {
    // The distance is measured from the start point, not from the previous event. Once true, the
    // decision holds until OnEndDrag, so moving back or off the axis does not return the gesture
    // to the scroll view.
    if (!decided_) decided_ = IsCardDrag(e.position, start_);
    if (!decided_) {
        if (hasScroll)
            if (engine::ScrollRect* s = Scroll()) s->OnDrag(e);
        return;
    }
    if (!m_DraggingIcon && !StartCardDrag(e)) return;
    PlaceAtPointer(e);
    dragging_ = true;
    if (OnDragStay) OnDragStay(DragParam, DropParam);
}

void DragHandCard::OnEndDrag(engine::PointerEventData& e) {
    if (dragging_) {
        // The callback comes before the node is destroyed and the reference cleared, so it can
        // still use draggedNode(). Afterwards DraggedCard finds nothing, so a drop has to be
        // delivered before this method runs.
        if (DragEndFun) DragEndFun(DragParam, DropParam);
        if (engine::GameObject* dragged = m_DraggingIcon.get()) engine::Object::Destroy(dragged);
        m_DraggingIcon = nullptr;
        dragging_ = false;
    } else if (hasScroll) {
        if (engine::ScrollRect* s = Scroll()) s->OnEndDrag(e);
    }
    start_ = glm::vec2(0.0f);
    if (isSelf) hasScroll = true;
    decided_ = false;
    refused_ = false;
}

void DragHandCard::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // A node set here is used as it is: OnDrag skips StartCardDrag when the reference is already
    // filled, so DragBeginFun is not called for that drag.
    if (in.contains("m_DraggingIcon")) m_DraggingIcon = r.ReadRef<engine::GameObject>(in, "m_DraggingIcon");
    hasScroll = r.Read(in, "hasScroll", hasScroll);
    isDragX = r.Read(in, "isDragX", isDragX);
    isDragY = r.Read(in, "isDragY", isDragY);
    minDragOffset = r.Read(in, "minDragOffset", minDragOffset);
    maxConstraintOffset = r.Read(in, "maxConstraintOffset", maxConstraintOffset);
    isSelf = r.Read(in, "isSelf", isSelf);
    DragParam = r.Read(in, "DragParam", DragParam);
    DropParam = r.Read(in, "DropParam", DropParam);
}

// ---- DropHandCard ----

void DropHandCard::Highlight(bool on) { Show(receivingObject, on); }

void DropHandCard::OnEnable() { Highlight(false); }

void DropHandCard::OnPointerEnter(engine::PointerEventData& e) {
    DragHandCard* card = DraggedCard(e);
    if (!card) return;
    Highlight(true);
    if (OnPointerEnterFun) OnPointerEnterFun(card->DragParam, card->DropParam);
}

void DropHandCard::OnPointerExit(engine::PointerEventData& e) {
    // Switched off before the card is looked up, because the drag may already be over and the
    // highlight must not stay on.
    Highlight(false);
    DragHandCard* card = DraggedCard(e);
    if (card && OnPointerExitFun) OnPointerExitFun(card->DragParam, card->DropParam);
}

void DropHandCard::OnDrop(engine::PointerEventData& e) {
    Highlight(false);
    DragHandCard* card = DraggedCard(e);
    if (card && GetDropFun) GetDropFun(card->DragParam, card->DropParam);
}

void DropHandCard::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (in.contains("receivingObject")) receivingObject = r.ReadRef<engine::GameObject>(in, "receivingObject");
    DropParam = r.Read(in, "DropParam", DropParam);
    OnPointerEnterParam1 = r.Read(in, "OnPointerEnterParam1", OnPointerEnterParam1);
    OnPointerEnterParam2 = r.Read(in, "OnPointerEnterParam2", OnPointerEnterParam2);
    OnPointerExitParam1 = r.Read(in, "OnPointerExitParam1", OnPointerExitParam1);
    OnPointerExitParam2 = r.Read(in, "OnPointerExitParam2", OnPointerExitParam2);
}

// ---- ClickHandCard ----

void ClickHandCard::OnEnable() { Show(receivingObject, false); }

void ClickHandCard::OnPointerEnter(engine::PointerEventData&) {
    Show(receivingObject, true);
    if (OnPointerEnterFun) OnPointerEnterFun(OnPointerEnterParam1, OnPointerEnterParam2);
}

void ClickHandCard::OnPointerExit(engine::PointerEventData&) {
    Show(receivingObject, false);
    if (OnPointerExitFun) OnPointerExitFun(OnPointerExitParam1, OnPointerExitParam2);
}

void ClickHandCard::OnPointerClick(engine::PointerEventData& e) {
    // The handlers run by PassEvent may destroy this card, so the reference is tested after each
    // pass before a member is touched again. The submit pass finishes on all nodes before the
    // click pass starts.
    engine::Ref<engine::Component> alive(this);
    PassEvent(e, EventKind::Submit);
    if (!alive) return;
    PassEvent(e, EventKind::PointerClick);
    if (!alive) return;
    if (OnPointerClickFun) OnPointerClickFun(OnPointerClickParam1, OnPointerClickParam2);
}

// Walks the hits front to back and delivers only after meeting the card itself. For hits A, card,
// B, C the event goes to B and C; if the card is not among the hits, nobody gets it.
void ClickHandCard::PassEvent(engine::PointerEventData& e, EventKind kind) {
    using engine::ExecuteEvents;
    engine::GameObject* self = gameObject();
    bool reached = false;
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAllUI(e.position)) {
        engine::GameObject* go = hit.gameObject.get();
        // A handler run earlier in this loop may have destroyed a node that is still in the list.
        if (!go) continue;
        if (go == self) {
            reached = true;
            // Skipping the card also prevents endless recursion, since a click executed on it
            // would enter OnPointerClick again.
            continue;
        }
        if (!reached) continue;
        switch (kind) {
            case EventKind::PointerDown:
                ExecuteEvents::Execute(go, e, &engine::IPointerDownHandler::OnPointerDown);
                break;
            case EventKind::PointerUp:
                ExecuteEvents::Execute(go, e, &engine::IPointerUpHandler::OnPointerUp);
                break;
            case EventKind::PointerClick:
                ExecuteEvents::Execute(go, e, &engine::IPointerClickHandler::OnPointerClick);
                break;
            case EventKind::Submit: {
                engine::BaseEventData& base = e;
                ExecuteEvents::Execute(go, base, &engine::ISubmitHandler::OnSubmit);
                break;
            }
        }
    }
}

void ClickHandCard::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (in.contains("receivingObject")) receivingObject = r.ReadRef<engine::GameObject>(in, "receivingObject");
    OnPointerClickParam1 = r.Read(in, "OnPointerClickParam1", OnPointerClickParam1);
    OnPointerClickParam2 = r.Read(in, "OnPointerClickParam2", OnPointerClickParam2);
    OnPointerEnterParam1 = r.Read(in, "OnPointerEnterParam1", OnPointerEnterParam1);
    OnPointerEnterParam2 = r.Read(in, "OnPointerEnterParam2", OnPointerEnterParam2);
    OnPointerExitParam1 = r.Read(in, "OnPointerExitParam1", OnPointerExitParam1);
    OnPointerExitParam2 = r.Read(in, "OnPointerExitParam2", OnPointerExitParam2);
}

}  // namespace qv
