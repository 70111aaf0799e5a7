// SmoothTranslateSortObj: lines up the visible children of its rectangle in one row, each
// `m_cardWidth` after the one before from `m_cardOffset`, at once or with a 0.1 s glide.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace qv {

class SmoothTranslateSortObj : public engine::Component {
public:
    std::string TypeName() const override { return "SmoothTranslateSortObj"; }

    float m_cardOffset = -640;
    float m_cardWidth = 148;

    void SmoothTranslateSort(bool immediate);

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::RectTransform> rect_;
};

}  // namespace qv
