/*
 * Awake builds the marker pool and subscribes to the scroll view; GetPointer and ReleasePointer
 * then just pass markers out of and into that pool. The pool lives as long as the component, while
 * the subscription ends in OnDestroy.
 */
#include "widgets/UIIsleCtrl.h"

#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/ui/ScrollRect.h"
#include "resources/GameObjectPool.h"

namespace qv {

// Defined here because destroying the `unique_ptr` needs the full GameObjectPool type, which the
// header only declares.
UIIsleCtrl::UIIsleCtrl() = default;
UIIsleCtrl::~UIIsleCtrl() = default;

void UIIsleCtrl::Awake() {
    std::shared_ptr<engine::Template> tree;
    if (engine::GameObject* prefab = _pointerPrefab.get())
        tree = std::make_shared<engine::Template>(prefab->name(), engine::ObjectTree::Write(prefab));
    else
        engine::Debug::LogError("[UIIsleCtrl] no _pointerPrefab on " + gameObject()->name());
    pointerPool_ = std::make_unique<GameObjectPool>(
        "_", std::move(tree), 2,
        [](engine::GameObject* marker) { marker->transform()->SetLocalScale(glm::vec3(1.0f)); }, false,
        _pointerParent.get(), false);
    if (engine::ScrollRect* scroll = _cellScroll.get()) {
        // Remembers the view actually subscribed to, so OnDestroy removes the listener from that
        // one even if `_cellScroll` is reassigned.
        watched_ = scroll;
        engine::Ref<engine::Component> self(this);
        listener_ = scroll->onValueChanged.AddListener([this, self](glm::vec2) {
            // `self` is tested before any member is read, as the component may be gone. The action
            // is looked up at each event, so it can be set after Awake.
            if (self && CellScrolledAction) CellScrolledAction();
        });
    }
}

void UIIsleCtrl::OnDestroy() {
    if (engine::ScrollRect* scroll = watched_.get()) scroll->onValueChanged.RemoveListener(listener_);
    watched_ = nullptr;
}

engine::GameObject* UIIsleCtrl::GetPointer() {
    // Null until Awake has run.
    if (!pointerPool_) return nullptr;
    // The pool switches the marker on.
    return pointerPool_->Spawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
}

void UIIsleCtrl::ReleasePointer(engine::GameObject* pointer) {
    if (pointerPool_ && pointer) pointerPool_->UnSpawn(pointer);
}

void UIIsleCtrl::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (in.contains("_pointerParent")) _pointerParent = r.ReadRef<engine::GameObject>(in, "_pointerParent");
    if (in.contains("_pointerPrefab")) _pointerPrefab = r.ReadRef<engine::GameObject>(in, "_pointerPrefab");
    if (in.contains("_cellScroll")) _cellScroll = r.ReadRef<engine::ScrollRect>(in, "_cellScroll");
}

}  // namespace qv
