#include "render/ShadowProjector.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Renderer.h"
#include "engine/runtime/SessionSlot.h"
#include "foundation/Util.h"

namespace qv {

namespace {

struct ProjectorState {
    engine::Ref<ShadowProjector> known;
    std::vector<engine::Ref<ShadowProjector>> active;
    std::vector<engine::Ref<engine::GameObject>> hiddenShadows;
    void reset() {
        known = nullptr;
        active.clear();
        hiddenShadows.clear();
    }
};

ProjectorState& State() { return engine::SessionSlot<ProjectorState>(); }

}  // namespace

int ShadowProjector::CasterLayer() const {
    const int layer = engine::LayerMask::NameToLayer("ShadowCaster");
    return layer >= 0 ? layer : 11;
}

bool ShadowProjector::AddShadowCasterList(engine::GameObject* object, bool hideBlobShadow, bool findProjectorAgain) {
    ProjectorState& s = State();
    if (!s.known || findProjectorAgain) {
        engine::GameObject* holder = engine::GameObject::Find("ShadowProjector");
        s.known = holder ? holder->GetComponent<ShadowProjector>() : nullptr;
    }
    ShadowProjector* projector = s.known.get();
    if (!projector || !object) return false;
    Util::SetLayer(object, projector->CasterLayer());
    if (hideBlobShadow) {
        if (engine::Transform* shadow = object->transform()->Find("Shadow")) {
            shadow->gameObject()->SetActive(false);
            s.hiddenShadows.push_back(shadow->gameObject());
        }
    }
    for (engine::Renderer* r : object->GetComponentsInChildren<engine::Renderer>(true)) {
        auto& list = projector->m_Casters;
        if (std::none_of(list.begin(), list.end(), [r](const auto& c) { return c.get() == r; })) list.push_back(r);
    }
    if (std::none_of(s.active.begin(), s.active.end(), [projector](const auto& p) { return p.get() == projector; }))
        s.active.push_back(projector);
    return true;
}

void ShadowProjector::RemoveAllShadowCasterList() {
    ProjectorState& s = State();
    if (!s.known) return;
    for (auto& p : s.active)
        if (ShadowProjector* projector = p.get()) projector->m_Casters.clear();
    s.active.clear();
    for (auto& shadow : s.hiddenShadows)
        if (engine::GameObject* go = shadow.get()) go->SetActive(true);
    s.hiddenShadows.clear();
}

}  // namespace qv
