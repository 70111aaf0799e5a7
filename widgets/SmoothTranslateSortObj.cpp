#include "widgets/SmoothTranslateSortObj.h"

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace qv {

void SmoothTranslateSortObj::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_cardOffset = r.Read<float>(in, "m_cardOffset", m_cardOffset);
    m_cardWidth = r.Read<float>(in, "m_cardWidth", m_cardWidth);
}

void SmoothTranslateSortObj::Start() { rect_ = dynamic_cast<engine::RectTransform*>(transform()); }

void SmoothTranslateSortObj::SmoothTranslateSort(bool immediate) {
    // A call before Start still finds its rectangle.
    if (!rect_) rect_ = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect_) return;
    int k = 0;
    // Tweens start later, so the child list is not changed while it is walked.
    for (engine::Transform* child : std::vector<engine::Transform*>(rect_->children())) {
        if (!dynamic_cast<engine::RectTransform*>(child) || !child->gameObject()->activeInHierarchy()) continue;
        const glm::vec3 target(m_cardWidth * static_cast<float>(k) + m_cardOffset, 0, 0);
        ++k;
        if (child->localPosition() == target) continue;
        if (immediate)
            child->SetLocalPosition(target);
        else
            engine::Tweens::LocalMove(child, target, 0.1f);
    }
}

}  // namespace qv
