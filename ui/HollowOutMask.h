// A UI graphic that fills its rectangle in its colour except for a rectangular hole over a
// target element, drawn as a frame of eight triangles. With IsHollowEvent it lets touches
// inside the target through and takes them everywhere else. Main thread only.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"

namespace qv {

class HollowOutMask : public engine::MaskableGraphic, public engine::ICanvasRaycastFilter {
public:
    static constexpr float Sqrt2 = 1.4142135f;

    std::string TypeName() const override { return "HollowOutMask"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    bool IsHollowEvent = false;

    // The hole follows the target (null: no hole, full cover, no automatic refresh).
    void SetTarget(engine::RectTransform* target);
    bool IsRaycastLocationValid(glm::vec2 screenPoint, engine::Camera* eventCamera) override;

    glm::vec2 HoleMin() const { return m_HoleMin; }
    glm::vec2 HoleMax() const { return m_HoleMax; }

protected:
    void Update() override;
    void OnPopulateMesh(engine::VertexHelper& vh) override;

private:
    void RefreshHole();
    void SetHoleRect(glm::vec2 min, glm::vec2 max);

    engine::Ref<engine::RectTransform> m_Target;
    bool m_bAutoRefresh = false;
    glm::vec2 m_HoleMin{0.0f};
    glm::vec2 m_HoleMax{0.0f};
};

}  // namespace qv
