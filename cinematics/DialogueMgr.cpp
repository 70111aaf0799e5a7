#include "cinematics/DialogueMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/runtime/SessionSlot.h"

namespace qv {
namespace {

struct Holder {
    engine::Ref<DialogueMgr> instance;
    void reset() { instance = engine::Ref<DialogueMgr>(); }
};

}  // namespace

DialogueMgr* DialogueMgr::GetInst() {
    Holder& slot = engine::SessionSlot<Holder>();
    if (DialogueMgr* existing = slot.instance.get()) return existing;
    engine::GameObject* host = engine::GameObject::Create("_DialogueMgr");
    auto* manager = host->AddComponent<DialogueMgr>();
    slot.instance = engine::Ref<DialogueMgr>(manager);
    return manager;
}

}  // namespace qv
