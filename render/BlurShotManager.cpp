#include "render/BlurShotManager.h"

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/runtime/SessionSlot.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"

namespace qv {

BlurShotManager& BlurShotManager::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<BlurShotManager>>();
    if (!slot) slot = std::make_unique<BlurShotManager>();
    return *slot;
}

void BlurShotManager::Snapshot() {
    hasCapture_ = true;
    ++captureCount_;
}

void BlurShotManager::Mount(engine::GameObject* object, int depth) {
    if (!object || !hasCapture_) return;
    engine::Transform* parent = object->transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->GetChild(i)->gameObject()->name() == kBackdropName) return;
    }
    engine::GameObject* backdrop = engine::GameObject::Create(kBackdropName);
    backdrop->EnsureTransform<engine::RectTransform>();
    backdrop->AddComponent<engine::RawImage>();
    backdrop->transform()->SetParent(parent, false);
    backdrop->transform()->SetLocalPosition({0.0f, 0.0f, static_cast<float>(depth)});
    backdrop->transform()->SetAsFirstSibling();
    backdrop_ = backdrop;
}

void BlurShotManager::Remove(int /*depth*/) {
    hasCapture_ = false;
    if (engine::GameObject* backdrop = backdrop_.get()) engine::Object::Destroy(backdrop);
    backdrop_ = nullptr;
}

}  // namespace qv
