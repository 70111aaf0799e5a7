/*
 * Carries a scene object's position from one camera's space to the other's once per frame. Start
 * finds the UI camera, LateUpdate reads it, and the target is read afresh each time, so it can be
 * swapped at run time.
 */
#include "widgets/UI_WorldText_Update.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/graphics/Camera.h"

namespace qv {

// The lookup happens once; if it finds no camera, LateUpdate does nothing from then on.
void UI_WorldText_Update::Start() {
    engine::GameObject* ui = engine::GameObject::Find("UICamera");
    uiCamera_ = engine::Ref<engine::Camera>(ui ? ui->GetComponent<engine::Camera>() : nullptr);
}

void UI_WorldText_Update::LateUpdate() {
    engine::Camera* main = engine::Camera::main();
    // Without either camera or a target there is nothing to follow; the element stays put.
    if (!target || !main || !uiCamera_) return;
    glm::vec3 screen = main->WorldToScreenPoint(target->transform()->position());
    // The screen point keeps the depth from the main camera, and `offset` is added after this
    // conversion, so it counts in world units, not pixels.
    glm::vec3 world = uiCamera_->ScreenToWorldPoint(screen);
    transform()->SetPosition(world + offset);
}

void UI_WorldText_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["target"] = w.WriteRef(target.get());
    out["offset"] = engine::SerializeWriter::Vec(offset);
}

void UI_WorldText_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    target = engine::Ref<engine::GameObject>(r.ReadRef<engine::GameObject>(in, "target"));
    offset = r.ReadVec3(in, "offset", offset);
}

}  // namespace qv
