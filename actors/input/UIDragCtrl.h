// The drag sweep control: an interface element the finger drags inside a viewport rectangle,
// which, while dragged, reports the object under the finger each time it changes. It sweeps
// either interface objects (2-D colliders seen by the interface camera) or scene objects (3-D
// ray casts from the scene camera, up to 1000 units). The scripts set the layer mask, the
// callbacks and a first argument of their own that every callback receives. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/lua/LuaValue.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace qv {

class UIDragCtrl : public engine::Component,
                   public engine::IBeginDragHandler,
                   public engine::IDragHandler,
                   public engine::IEndDragHandler {
public:
    using Param = engine::lua::LuaValue;
    // Scene sweeps reach no farther from the camera than this.
    static constexpr float kSweepDistance = 1000.0f;

    std::string TypeName() const override { return "UIDragCtrl"; }

    int32_t SweepLayer = 0;
    engine::Ref<engine::RectTransform> Viewport;
    bool UseUICamera = false;
    Param FstParam;
    std::function<void(const Param&, engine::Transform*)> OnSweepObject;
    std::function<void(const Param&)> OnDragEnd;
    std::function<void(const Param&)> OnDragBegin;
    glm::vec2 BeginPosition{0.0f};

    // The interface camera when UseUICamera is set, else SceneCamera().
    engine::Camera* RayCamera();
    // The cached scene camera; else the camera module's, else the engine's main camera (kept).
    engine::Camera* SceneCamera();
    engine::Transform* SweptObject() const { return m_SweptObject.get(); }
    engine::RectTransform* RectTrans() const { return m_RectTrans.get(); }

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;

private:
    // The transform under the screen point in SweepLayer, or null.
    engine::Transform* Sweep(glm::vec2 screen);

    engine::Ref<engine::RectTransform> m_RectTrans;
    engine::Ref<engine::Camera> m_SceneCamera;
    glm::vec2 m_BeginLocalPoint{0.0f};
    engine::Ref<engine::Transform> m_SweptObject;
};

}  // namespace qv
