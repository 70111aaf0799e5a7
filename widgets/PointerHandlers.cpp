/*
 * These components act only when the event system calls them. For a drag, the begin event stores
 * the start position, each drag event moves the node and records currPos, and the end event hands
 * currPos to the callbacks and restores the start. Pointer up and end drag share isTrigger, so
 * whichever of MouseUpFunc and DestroyFunc runs first shuts out the other until the component is
 * enabled again.
 */
#include "widgets/PointerHandlers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/VertexHelper.h"
#include "frame/DelayLuaFun.h"
#include "ui/UIManager.h"
#include "ui/UITools.h"

namespace qv {

// ---- MyDragObject ----

engine::Transform* MyDragObject::Rect() {
    if (!rect_) rect_ = transform();
    return rect_.get();
}

void MyDragObject::OnPointerUp(engine::PointerEventData&) {
    if (MouseUpFunc && !isTrigger) {
        isTrigger = true;
        MouseUpFunc(MouseUpParam);
    }
}

void MyDragObject::OnBeginDrag(engine::PointerEventData&) {
    startPos_ = Rect()->localPosition();
    if (StartDragFunc) StartDragFunc(StartFuncParam1);
}

void MyDragObject::OnDrag(engine::PointerEventData& e) {
    engine::Transform* t = Rect();
    if (DragUpFunc) {
        const float sx = UIManager::ScreenWidthScale();
        const float sy = UIManager::ScreenHeightScale();
        // The pointer delta is divided by the screen scale to get local units: 30 at a scale of
        // 1.5 moves the node by 20. A zero scale gives no movement on that axis.
        glm::vec3 p = t->localPosition() + glm::vec3(sx != 0 ? e.delta.x / sx : 0, sy != 0 ? e.delta.y / sy : 0, 0);
        t->SetLocalPosition(p);
        currPos = p;
    }
    if (DistanceFunc) {
        glm::vec3 p = t->localPosition() + glm::vec3(0, 1, 0);
        t->SetLocalPosition(p);
        currPos = p;
    }
    // The height is pinned after currPos was taken, so the callbacks see the unpinned y. From y
    // 60, a scaled delta of 8 gives currPos.y 68 while the node stays at 60.
    glm::vec3 p = t->localPosition();
    t->SetLocalPosition({p.x, 60.0f, p.z});
}

void MyDragObject::OnEndDrag(engine::PointerEventData&) {
    // Each callback may destroy this component, so the reference is checked before any member is
    // touched again.
    engine::Ref<engine::Component> alive(this);
    if (DestroyFunc && !isTrigger) {
        isTrigger = true;
        DestroyFunc(DestroyFuncParam1, DestroyFuncParam2);
        if (!alive) return;
    }
    if (DragUpFunc) {
        DragUpFunc(currPos);
        if (!alive) return;
        // Tested again because the callback may have cleared itself, and then the node stays where
        // it was dropped.
        if (DragUpFunc) Rect()->SetLocalPosition(startPos_);
    }
    if (DistanceFunc) {
        DistanceFunc(currPos, DistanceFuncParam1, DistanceFuncParam2);
        if (!alive) return;
        if (DistanceFunc) Rect()->SetLocalPosition(startPos_);
    }
}

// ---- PointerTrigger ----

void PointerTrigger::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["OnClick"] = engine::PersistentCalls::Write(OnClick.persistentCalls(), w);
}

void PointerTrigger::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (auto it = in.find("OnClick"); it != in.end()) OnClick.SetPersistentCalls(engine::PersistentCalls::Read(*it, r));
}

// ---- EventPass ----

void EventPass::OnPointerClick(engine::PointerEventData& e) {
    engine::GameObject* self = gameObject();
    for (const engine::RaycastResult& hit : engine::EventSystem::RaycastAllUI(e.position)) {
        engine::GameObject* go = hit.gameObject.get();
        // Skipping its own object keeps the passed click from coming straight back here and
        // recursing.
        if (!go || go == self) continue;
        // The passed click is a click of its own: the throttle must not swallow it.
        DelayLuaFun::ClearTime();
        UITools::IsPassedEvent = true;
        engine::ExecuteEvents::ExecuteHierarchy(go, e, &engine::IPointerClickHandler::OnPointerClick);
        UITools::IsPassedEvent = false;
        engine::GameObject* after = hit.gameObject.get();  // null when the click destroyed it
        auto* graphic = after ? after->GetComponent<engine::Graphic>() : nullptr;
        // A hit object without a graphic, or whose graphic ignores raycasts, does not stop the
        // click, so the next hit gets it too.
        if (graphic && graphic->raycastTarget) break;
    }
}

// ---- NoDrawBlock ----

void NoDrawBlock::OnPopulateMesh(engine::VertexHelper& vh) { vh.Clear(); }

}  // namespace qv
