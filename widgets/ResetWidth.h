// ResetWidth: sizes a background rectangle from the text below it, at start and every frame:
// either the text's size plus m_Offset and m_High (one text), or the first text's size, or its
// preferred width plus m_Offset with the height m_High (m_IsMutil). Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace qv {

class ResetWidth : public engine::Component {
public:
    std::string TypeName() const override { return "ResetWidth"; }

    float m_Offset = 0;
    float m_High = 30;
    bool m_SetHeight = false;
    bool m_IsMutil = false;

    void UpdateSize();

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::RectTransform> ownRect_;
    engine::Ref<engine::Text> singleText_;
    engine::Ref<engine::Text> firstText_;
};

}  // namespace qv
