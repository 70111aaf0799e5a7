// Components that keep panels usable on screens of any aspect ratio:
// - UpdateMatchWidthOrHeight: each frame makes the first canvas scaler on its node or below match
//   the screen dimension that constrains it (height when the width ratio is the larger).
// - RectFixedScale: each time it is enabled, keeps its rectangle at the `StandSize` aspect, from
//   the width (`BaseOnWidth`) or from the height.
// - AdjustRotateUIObj: when its own rectangle changes size, resizes the listed child rectangles
//   (horizontal pass, then vertical pass, against the sizes taken when it was created).
// Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class RectTransform;
}

namespace qv {

class UpdateMatchWidthOrHeight : public engine::Component {
public:
    std::string TypeName() const override { return "UpdateMatchWidthOrHeight"; }
    void Update() override;
};

class RectFixedScale : public engine::Component {
public:
    std::string TypeName() const override { return "RectFixedScale"; }
    glm::vec2 StandSize{1, 1};
    bool BaseOnWidth = true;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
};

class AdjustRotateUIObj : public engine::Component {
public:
    struct UIRotateObj {
        engine::Ref<engine::RectTransform> uiRt;
        glm::vec2 initSize{0, 0};
    };
    std::string TypeName() const override { return "AdjustRotateUIObj"; }

    // Either list may be absent; set them before the component wakes.
    std::optional<std::vector<UIRotateObj>> horObjs;
    std::optional<std::vector<UIRotateObj>> verObjs;

    void Update() override;
    // Each list an array of {"uiRt": reference}; a missing key leaves that list absent.
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;

private:
    glm::vec2 lastSize_{0, 0};
};

}  // namespace qv
