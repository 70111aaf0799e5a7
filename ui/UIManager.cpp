#include "ui/UIManager.h"

#include <memory>

#include "engine/core/Ref.h"
#include "engine/runtime/SessionSlot.h"
#include "engine/ui/Canvas.h"

namespace qv {
namespace {

struct RootSlot {
    std::unique_ptr<UIManager> instance;
    engine::Ref<engine::GameObject> root;
    void reset() { *this = RootSlot(); }
};

RootSlot& Slot() { return engine::SessionSlot<RootSlot>(); }

}  // namespace

UIManager& UIManager::GetInst() {
    auto& slot = Slot();
    if (!slot.instance) {
        slot.instance = std::make_unique<UIManager>();
        slot.instance->Root();
    }
    return *slot.instance;
}

engine::GameObject* UIManager::Root() {
    auto& slot = Slot();
    if (!slot.root) {
        engine::GameObject* canvas = engine::GameObject::Find("UICanvas");
        if (!canvas) {
            canvas = engine::GameObject::Create("UICanvas");
            canvas->AddComponent<engine::Canvas>();
            engine::Object::DontDestroyOnLoad(canvas);
        }
        slot.root = canvas;
    }
    return slot.root.get();
}

}  // namespace qv
