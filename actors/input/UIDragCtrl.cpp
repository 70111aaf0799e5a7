/*
 * Moves an interface element with the finger and reports what lies beneath it. OnBeginDrag records
 * the element's position and the finger's point in the viewport, and each OnDrag places the
 * element relative to that pair. OnDrag then calls Sweep, which tests 2-D or 3-D colliders
 * depending on UseUICamera, and compares the result with the object remembered from the previous
 * sweep. The scripts hear of the start, the changes and the end through callbacks.
 */
#include "actors/input/UIDragCtrl.h"

#include <cstdint>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/ui/RectTransformUtility.h"
#include "frame/LuaHelper.h"
#include "render/CameraModule.h"
#include "ui/PanelManager.h"
#include "ui/UIManager.h"

namespace qv {

void UIDragCtrl::Awake() {
    m_RectTrans = dynamic_cast<engine::RectTransform*>(transform());
    // The canvas is only a fallback; a viewport that is already set is kept.
    if (!Viewport) {
        if (engine::GameObject* canvas = UIManager::UICanvasObj())
            Viewport = dynamic_cast<engine::RectTransform*>(canvas->transform());
    }
}

void UIDragCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    if (!in.is_object()) return;
    // A layer mask is 32 bits, given signed or unsigned; anything else keeps the mask.
    if (auto it = in.find("SweepLayer"); it != in.end() && !it->is_null()) {
        // Signed and unsigned spellings of one mask give the same bits: -1 and 4294967295 both set
        // all 32 and are stored as -1.
        if (it->is_number_integer() && it->get<int64_t>() >= INT32_MIN && it->get<int64_t>() <= UINT32_MAX)
            SweepLayer = static_cast<int32_t>(static_cast<uint32_t>(it->get<int64_t>()));
        else if (it->is_number_unsigned() && it->get<uint64_t>() <= UINT32_MAX)
            SweepLayer = static_cast<int32_t>(static_cast<uint32_t>(it->get<uint64_t>()));
        else
            engine::Debug::LogError("[UIDragCtrl] SweepLayer is not a layer mask");
    }
    UseUICamera = r.Read(in, "UseUICamera", UseUICamera);
    if (engine::Transform* viewport = r.ReadTransformRef(in, "Viewport"))
        Viewport = dynamic_cast<engine::RectTransform*>(viewport);
}

// The lookup runs only while the cached reference is empty, so a camera found once is used for
// later sweeps too.
engine::Camera* UIDragCtrl::SceneCamera() {
    if (m_SceneCamera) return m_SceneCamera.get();
    if (LuaHelper::GetGameManager()) {
        if (CameraModule* module = CameraModule::FromGameManager()) m_SceneCamera = module->GetCamera();
    }
    if (!m_SceneCamera) m_SceneCamera = engine::Camera::main();
    return m_SceneCamera.get();
}

engine::Camera* UIDragCtrl::RayCamera() { return UseUICamera ? PanelManager::UICamera() : SceneCamera(); }

void UIDragCtrl::OnBeginDrag(engine::PointerEventData& e) {
    e.eligibleForClick = false;
    // A failed conversion keeps the last press point, as the engine's own conversion leaves its
    // output untouched then.
    if (Viewport)
        engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(Viewport.get(), e.position,
                                                                         e.pressEventCamera(), m_BeginLocalPoint);
    // Pairs with m_BeginLocalPoint: OnDrag adds the finger's travel since that point to this
    // position. Both are set before OnDragBegin runs.
    if (engine::RectTransform* rect = m_RectTrans.get()) BeginPosition = rect->anchoredPosition();
    if (OnDragBegin) OnDragBegin(FstParam);
}

void UIDragCtrl::OnDrag(engine::PointerEventData& e) {
    glm::vec2 local;
    // Without a viewport point the element stays put and no sweep is made, so the remembered
    // object does not change.
    if (!Viewport || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(Viewport.get(), e.position,
                                                                                       e.pressEventCamera(), local))
        return;
    // Working from the start values avoids adding up errors from frame to frame. With a start
    // position of (100, 50), a start point of (10, 10) and the finger now at (40, 5), the element
    // goes to (130, 45).
    if (engine::RectTransform* rect = m_RectTrans.get())
        rect->SetAnchoredPosition(BeginPosition + (local - m_BeginLocalPoint));

    engine::Transform* found = Sweep(e.position);
    if (found) {
        // Staying over the same object is not reported again.
        if (found == m_SweptObject.get()) return;
        // Stored before the callback, so a callback that reads SweptObject() gets the new object.
        m_SweptObject = found;
        if (OnSweepObject) OnSweepObject(FstParam, found);
        return;
    }
    // Leaving an object is reported once, with null; further sweeps over nothing stop here.
    if (!m_SweptObject) return;
    m_SweptObject = nullptr;
    if (OnSweepObject) OnSweepObject(FstParam, nullptr);
}

void UIDragCtrl::OnEndDrag(engine::PointerEventData&) {
    // Runs before the swept object is cleared, so the callback can still ask SweptObject() what
    // the drag ended on.
    if (OnDragEnd) OnDragEnd(FstParam);
    m_SweptObject = nullptr;
}

engine::Transform* UIDragCtrl::Sweep(glm::vec2 screen) {
    engine::Camera* camera = RayCamera();
    if (!camera) return nullptr;
    const uint32_t mask = static_cast<uint32_t>(SweepLayer);
    if (UseUICamera) {
        // The 2-D test needs only the world x and y, so the depth passed in is 0 and the resulting
        // z is dropped.
        const glm::vec3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
        engine::Collider2D* hit = engine::Physics2D::OverlapPoint({world.x, world.y}, mask);
        return hit ? hit->transform() : nullptr;
    }
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({screen.x, screen.y, 0}), hit, kSweepDistance, mask))
        return nullptr;
    return hit.collider->transform();
}

}  // namespace qv
