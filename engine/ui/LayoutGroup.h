// Layout groups place the active children of their rectangle that do not ignore layout.
// LayoutGroup holds the padding and child alignment and reports the group's own min, preferred
// and flexible sizes; HorizontalLayoutGroup and VerticalLayoutGroup stack the children along one
// axis with spacing (sizing them from their layout elements when childControlWidth/Height, and
// sharing extra space by flexible size or childForceExpand); GridLayoutGroup places fixed-size
// cells row by row or column by column from a start corner, optionally with a fixed column or
// row count. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Layout.h"
#include "engine/ui/TextGenerator.h"

namespace engine {

class RectTransform;

// Whole-unit insets for the four sides. The two sums give the space lost along an axis: left 10
// and right 5 make horizontal() 15.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
};

// Base that acts both as a layout element, reporting its own sizes, and as a layout group, placing
// children. The size getters return stored totals without measuring anything, so they read zero
// before the first calculation and keep the old values after a child changes until the next one.
class LayoutGroup : public Component, public ILayoutElement, public ILayoutGroup {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Both stacking groups run this base step before they measure the width. Their vertical
    // calculation does not repeat it, so whatever it prepares must already be in place from the
    // horizontal pass.
    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void Awake() override;
    RectTransform* rectTransform() const;
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    // The totals are private, so a subclass cannot write them directly and hands over what it
    // measured for one axis here. Axis 0 is width and axis 1 is height.
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    float GetAlignmentOnAxis(int axis) const;
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Passes a position without a size, at a scale factor of 1. The overload below passes a size
    // as well.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos) { SetChildAlongAxisWithScale(rect, axis, pos, 1); }
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
        SetChildAlongAxisWithScale(rect, axis, pos, size, 1);
    }
    // Take care with the fourth argument: here it is the scale factor, while in the four-argument
    // SetChildAlongAxis it is the size. Both are floats, so the compiler accepts a mix-up.
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor);
    void SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor);

private:
    // Plain pointers that the group does not own; they are valid only as long as the child
    // transforms live.
    std::vector<RectTransform*> rectChildren_;
    // Component 0 holds the width total and component 1 the height total, which lets the protected
    // getters index by axis.
    glm::vec2 totalMin_{0.0f}, totalPreferred_{0.0f}, totalFlexible_{0.0f};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    // `axis` is the dimension being worked on and `isVertical` is the stacking direction. Axis 0
    // with false, or axis 1 with true, runs along the stack; axis 1 with false is the height of a
    // horizontal row, so it runs across the stack.
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    // Hands back three sizes for one child through the reference parameters. The caller picks the
    // control and expand flags that belong to the axis.
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool childForceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::string TypeName() const override { return "HorizontalLayoutGroup"; }
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

// Runs the same four passes as the horizontal group with isVertical set to true, which makes axis
// 1 the stacking axis and axis 0 the cross axis.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    std::string TypeName() const override { return "VerticalLayoutGroup"; }
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup : public LayoutGroup {
public:
    // The numbers encode two choices: value % 2 is 1 for the right corners and value / 2 is 1 for
    // the lower ones. LowerRight is 3, which gives 1 and 1. Keep this pattern if the values are
    // edited.
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    std::string TypeName() const override { return "GridLayoutGroup"; }

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    glm::vec2 cellSize{100, 100};
    glm::vec2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    // Counts columns or rows depending on `constraint`, so the two fields need to be changed
    // together.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

private:
    // Both layout passes come here, first with axis 0 for the horizontal pass and then with axis 1
    // for the vertical one.
    void SetCellsAlongAxis(int axis);
};

}  // namespace engine
