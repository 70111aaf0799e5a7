/*
 * Swaps the textures of a face renderer by looking up an expression in a map that Start fills from
 * the expressions list. The map holds copies, so a call before Start, or an edit of the list after
 * it, changes nothing on the face. Buttons wraps the same lookup in callbacks.
 */
#include "actors/RoleExpressionCtrl.h"

#include "engine/assets/Material.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"

namespace qv {

void RoleExpressionCtrl::Start() {
    m_ExpressionMap.clear();
    // With two entries of one type, the later one wins.
    for (const auto& e : expressions) m_ExpressionMap[e.expType] = e;
}

void RoleExpressionCtrl::SetExpression(RoleExpressionType type) {
    auto it = m_ExpressionMap.find(type);
    engine::GameObject* face = faceRoot.get();
    if (it == m_ExpressionMap.end() || !face) return;
    auto* renderer = face->GetComponent<engine::Renderer>();
    std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
    if (!material) return;
    material->SetTexture("_MainTex", it->second.mainTex);
    material->SetTexture("_BumpMap", it->second.normalTex);
}

const char* RoleExpressionCtrl::ExpressionName(RoleExpressionType type) {
    switch (type) {
        case RoleExpressionType::Normal: return "Normal";
        case RoleExpressionType::Smile: return "Smile";
        default: return "Num";
    }
}

std::vector<RoleExpressionCtrl::Button> RoleExpressionCtrl::Buttons() {
    std::vector<Button> out;
    // A button may outlive the component; the checked Ref then makes a press do nothing.
    engine::Ref<RoleExpressionCtrl> self(this);
    for (int k = 0; k < static_cast<int>(RoleExpressionType::Num); ++k) {
        const auto type = static_cast<RoleExpressionType>(k);
        out.emplace_back(ExpressionName(type), [self, type] {
            if (self) self->SetExpression(type);
        });
    }
    return out;
}

Actor::Actor() : m_LuaActor(std::make_unique<LuaActor>(this)) {}

}  // namespace qv
