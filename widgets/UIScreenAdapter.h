// UIScreenAdapter: places its own node (a tip or a menu) beside a target node so that it stays
// on screen, trying the right side of the target, then the left, then above, then below. Works
// in the units of the first canvas scaler above it; the screen rectangle is computed once, so a
// later change of screen size is not seen by this adapter. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Rect.h"
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}

namespace qv {

class UIScreenAdapter : public engine::Component {
public:
    enum class UIAnchorType { Bottom = 0, BottomLeft, BottomRight, Left, Right, Top, TopLeft, TopRight };
    // Accepts a placement from the shift it needs to stay on screen.
    using VecAdapter = bool (*)(glm::vec2 shift);
    struct AnchorData {
        UIAnchorType curType;
        std::vector<UIAnchorType> referArray;
        VecAdapter adapter;
    };

    std::string TypeName() const override { return "UIScreenAdapter"; }

    // Moves this node beside `target`; logs "root is null" and leaves it when no canvas scaler
    // lies above it.
    void AdaptScreen(engine::Transform* target);

    // The screen in canvas units, centred on the root; all zero without a root.
    engine::Rect ScreenRect();
    engine::Transform* root() const { return root_.get(); }
    const std::vector<AnchorData>& AnchorPlan();

    // The vector from the point `type` of a box with half-size `extents` to its centre.
    static glm::vec2 AnchorOffset(glm::vec2 extents, UIAnchorType type);
    // The shift that brings the box (centre, half-size) inside `screen`; zero for a zero screen.
    static glm::vec2 ShiftToScreen(glm::vec2 center, glm::vec2 extents, const engine::Rect& screen);

private:
    engine::Ref<engine::Transform> root_;
    engine::Rect screen_;
    std::vector<AnchorData> plan_;
};

}  // namespace qv
