/*
 * Finds a spot for the node by pairing a point of the target's box with a point of its own box and
 * measuring how far the resulting box must be pushed to fit the screen rectangle. The first pair
 * whose push passes the test of its table row wins, and the push is added to the position. Boxes
 * and screen are compared in the space of the root that ScreenRect finds, so ScreenRect has to run
 * before the bounds are taken. When no pair passes, the node stays where it was.
 */
#include "widgets/UIScreenAdapter.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace qv {

namespace {
using T = UIScreenAdapter::UIAnchorType;
// A side placement may slide up or down to fit but not sideways, since a sideways push could lay
// the node over the target.
bool NoHorizontalShift(glm::vec2 s) { return s.x == 0; }
bool NoVerticalShift(glm::vec2 s) { return s.y == 0; }
}  // namespace

const std::vector<UIScreenAdapter::AnchorData>& UIScreenAdapter::AnchorPlan() {
    if (plan_.empty()) {
        const std::vector<T> leftSide{T::TopLeft, T::Left, T::BottomLeft};
        const std::vector<T> rightSide{T::TopRight, T::Right, T::BottomRight};
        plan_ = {
            {T::TopRight, leftSide, NoHorizontalShift},
            {T::Right, leftSide, NoHorizontalShift},
            {T::BottomRight, leftSide, NoHorizontalShift},
            {T::TopLeft, rightSide, NoHorizontalShift},
            {T::Left, rightSide, NoHorizontalShift},
            {T::BottomLeft, rightSide, NoHorizontalShift},
            {T::Top, {T::Bottom, T::BottomLeft, T::BottomRight}, NoVerticalShift},
            {T::Bottom, {T::Top, T::TopLeft, T::TopRight}, NoVerticalShift},
        };
    }
    return plan_;
}

engine::Rect UIScreenAdapter::ScreenRect() {
    // A rectangle of zeros means not computed yet, so after a call that found no scaler the next
    // call searches again.
    if (screen_.x != 0 || screen_.y != 0 || screen_.width != 0 || screen_.height != 0) return screen_;
    auto* scaler = GetComponentInParent<engine::CanvasScaler>();
    if (!scaler) return screen_;
    root_ = scaler->transform();
    const int w = engine::Screen::width, h = engine::Screen::height;
    const float x = static_cast<float>(-(w / 2)), y = static_cast<float>(-(h / 2));
    // With a 1920 x 1080 screen and a reference width of 960, k is 0.5 and the rectangle becomes
    // (-480, -270, 960, 540).
    const float k = scaler->matchWidthOrHeight != 1 ? scaler->referenceResolution.x / static_cast<float>(w)
                                                    : scaler->referenceResolution.y / static_cast<float>(h);
    screen_ = engine::Rect(k * x, k * y, k * static_cast<float>(w), k * static_cast<float>(h));
    return screen_;
}

glm::vec2 UIScreenAdapter::AnchorOffset(glm::vec2 e, UIAnchorType type) {
    switch (type) {
        case T::Bottom: return {0, e.y};
        case T::BottomLeft: return {e.x, e.y};
        case T::BottomRight: return {-e.x, e.y};
        case T::Left: return {e.x, 0};
        case T::Right: return {-e.x, 0};
        case T::Top: return {0, -e.y};
        case T::TopLeft: return {e.x, -e.y};
        case T::TopRight: return {-e.x, -e.y};
    }
    return {0, 0};
}

glm::vec2 UIScreenAdapter::ShiftToScreen(glm::vec2 c, glm::vec2 e, const engine::Rect& r) {
    if (r.x == 0 && r.y == 0 && r.width == 0 && r.height == 0) return {0, 0};
    glm::vec2 s{0, 0};
    // The far edge is width / 2 because the rectangle is centred on the origin. With a half-width
    // of 480, a box at 470 with half-size 40 ends at 510 and gets -30. When both edges stick out,
    // the left one is brought in.
    if (r.x > c.x - e.x) s.x = std::abs(c.x - e.x - r.x);
    else if (c.x + e.x > r.width * 0.5f) s.x = -std::abs(c.x + e.x - r.width * 0.5f);
    if (r.y > c.y - e.y) s.y = std::abs(c.y - e.y - r.y);
    else if (c.y + e.y > r.height * 0.5f) s.y = -std::abs(c.y + e.y - r.height * 0.5f);
    return s;
}

void UIScreenAdapter::AdaptScreen(engine::Transform* target) {
    const engine::Rect screen = ScreenRect();
    if (!root_) {
        engine::Debug::LogError("[UIScreenAdapter] root is null");
        return;
    }
    if (!target) {
        engine::Debug::LogError("[UIScreenAdapter] AdaptScreen: no target");
        return;
    }
    using engine::RectTransformUtility;
    const engine::Bounds tb = RectTransformUtility::CalculateRelativeRectTransformBounds(root_.get(), target);
    const engine::Bounds pb = RectTransformUtility::CalculateRelativeRectTransformBounds(root_.get(), transform());
    const glm::vec2 tc(tb.center), te(tb.extents), pe(pb.extents);
    auto* rt = dynamic_cast<engine::RectTransform*>(transform());
    for (const AnchorData& step : AnchorPlan()) {
        // Target at (100, 0) with half-size (50, 20), own half-size (40, 30): for TopRight against
        // TopLeft the shared point is (150, 20) and the own centre (190, -10).
        const glm::vec2 targetPoint = tc - AnchorOffset(te, step.curType);
        for (UIAnchorType q : step.referArray) {
            const glm::vec2 centre = targetPoint + AnchorOffset(pe, q);
            const glm::vec2 shift = ShiftToScreen(centre, pe, screen);
            if (!step.adapter(shift)) continue;
            if (rt) rt->SetAnchoredPosition(centre + shift);
            return;
        }
    }
}

}  // namespace qv
