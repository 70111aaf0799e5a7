// PreferredAutoSize: sizes its box from the images and texts below it (their sizes and
// preferred sizes summed), or from its first child when it gathers neither, when switched on
// (and once more on the next delayed-call pass with DelayUpdate), and every frame with
// NeedUpdate. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "glm/glm.hpp"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace qv {

class PreferredAutoSize : public engine::Component {
public:
    std::string TypeName() const override { return "PreferredAutoSize"; }

    bool FindImage = false;
    bool FindText = false;
    glm::vec2 DefaultSize{0.0f};
    glm::vec2 Offset{0.0f};
    bool ApplyWidth = false;
    bool ApplyHeight = false;
    bool NeedUpdate = false;
    bool DelayUpdate = true;

    void UpdateSize();
    // Gathers the children again, then does what switching on does.
    void ForceUpdate();

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void Gather();
    void SwitchedOn();

    engine::Ref<engine::RectTransform> ownRect_;
    std::vector<engine::Ref<engine::Image>> childImages_;
    std::vector<engine::Ref<engine::Text>> childTexts_;
};

}  // namespace qv
