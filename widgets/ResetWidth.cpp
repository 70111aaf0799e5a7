/*
 * Fits this object's rectangle to the first text found among its children, once in Start and again
 * in each Update. Start caches the references and, through m_IsMutil, settles which sizing branch
 * UpdateSize takes.
 */
#include "widgets/ResetWidth.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace qv {

void ResetWidth::Start() {
    // Null when the transform is not a RectTransform; UpdateSize then does nothing.
    ownRect_ = engine::Ref<engine::RectTransform>(dynamic_cast<engine::RectTransform*>(transform()));
    engine::Text* first = GetComponentInChildren<engine::Text>();
    firstText_ = engine::Ref<engine::Text>(first);
    // m_IsMutil is read only here, so changing it after Start does not switch the branch.
    singleText_ = engine::Ref<engine::Text>(m_IsMutil ? nullptr : first);
    UpdateSize();
}

void ResetWidth::Update() { UpdateSize(); }

void ResetWidth::UpdateSize() {
    if (ownRect_ && singleText_) {
        glm::vec2 text = singleText_->rectTransform()->sizeDelta();
        // A 120 by 20 text with m_Offset 10 and m_High 30 gives 130 by 50.
        ownRect_->SetSizeDelta({text.x + m_Offset, text.y + m_High});
    } else if (ownRect_ && firstText_) {
        // With m_SetHeight the text's size is copied and both margins are ignored; otherwise
        // m_High is the full height.
        if (m_SetHeight)
            ownRect_->SetSizeDelta(firstText_->rectTransform()->sizeDelta());
        else
            ownRect_->SetSizeDelta({firstText_->preferredWidth() + m_Offset, m_High});
    }
}

void ResetWidth::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["m_Offset"] = m_Offset;
    out["m_High"] = m_High;
    out["m_SetHeight"] = m_SetHeight;
    out["m_IsMutil"] = m_IsMutil;
}

void ResetWidth::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    m_Offset = r.Read<float>(in, "m_Offset", m_Offset);
    m_High = r.Read<float>(in, "m_High", m_High);
    m_SetHeight = r.Read<bool>(in, "m_SetHeight", m_SetHeight);
    m_IsMutil = r.Read<bool>(in, "m_IsMutil", m_IsMutil);
}

}  // namespace qv
