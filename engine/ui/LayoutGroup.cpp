/*
 * Arranges child rectangles in a row, a column or a grid. A pass goes through four dependent
 * steps: the horizontal calculation collects the children and their width totals, the horizontal
 * apply step sets widths, the vertical calculation derives heights, and the vertical apply step
 * finishes the placement. The child list and the per-axis totals are the state shared between
 * steps, so running them out of order would arrange from stale data. Positions are measured from
 * the parent's top-left corner, inside the padding.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

void WritePadding(nlohmann::json& out, const RectOffset& p) { out["padding"] = {p.left, p.right, p.top, p.bottom}; }

// Expects four integers in the order left, right, top, bottom, as WritePadding emits them. A
// missing key or an array of another length leaves the padding unchanged, and the catch keeps an
// element of the wrong type from aborting the load.
void ReadPadding(const nlohmann::json& in, RectOffset& p) {
    auto it = in.find("padding");
    if (it == in.end() || !it->is_array() || it->size() != 4) return;
    try {
        p.left = (*it)[0].get<int>();
        p.right = (*it)[1].get<int>();
        p.top = (*it)[2].get<int>();
        p.bottom = (*it)[3].get<int>();
    } catch (const nlohmann::json::exception&) {
    }
}
}  // namespace

// The later steps dereference rectTransform() directly, so they count on the object's transform
// being a RectTransform.
void LayoutGroup::Awake() { RectTransform::Ensure(gameObject()); }

RectTransform* LayoutGroup::rectTransform() const { return dynamic_cast<RectTransform*>(transform()); }

// Rebuilds the list of children that take part, in sibling order. The other three steps reuse this
// list, so this must run first in each pass; an override has to call it before using
// rectChildren().
void LayoutGroup::CalculateLayoutInputHorizontal() {
    rectChildren_.clear();
    for (Transform* t : transform()->children()) {
        auto* rt = dynamic_cast<RectTransform*>(t);
        if (!rt || !rt->gameObject()->activeInHierarchy()) continue;
        if (LayoutUtility::IgnoresLayout(rt->gameObject())) continue;
        rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

// Reads the alignment as a cell of a 3 by 3 table stored row by row, giving 0, 0.5 or 1 per axis.
// Value 5 gives 5 % 3 = 2, so 1.0 horizontally, and 5 / 3 = 1, so 0.5 vertically.
float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Splits the space left over according to the alignment. With 200 available, content of 100,
// padding of 30 in total and 10 on the left, the surplus is 70 and centred content starts at 10 +
// 35 = 45. A negative surplus moves centred or end-aligned content back past the leading padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rectTransform()->rect().size()[axis];
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

// Moves the child but keeps its own size. pos is the distance from the parent's left or top edge
// to the child's near edge.
void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float scaleFactor) {
    if (!rect) return;
    rect->SetAnchors(glm::vec2(0, 1), glm::vec2(0, 1));
    glm::vec2 ap = rect->anchoredPosition();
    float size = rect->sizeDelta()[axis];
    // The anchored position refers to the pivot, so the scaled part of the size before the pivot
    // is added. Y grows upwards from the top anchor, hence the negation: pos 10, size 50, pivot
    // 0.5 and scale 1 give 35 horizontally and -35 vertically.
    ap[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                         : -pos - size * (1 - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchoredPosition(ap);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size, float scaleFactor) {
    if (!rect) return;
    // Both anchors must sit on one point before the size is written, because only then does
    // sizeDelta equal the rectangle's size.
    rect->SetAnchors(glm::vec2(0, 1), glm::vec2(0, 1));
    glm::vec2 sd = rect->sizeDelta();
    sd[axis] = size;
    rect->SetSizeDelta(sd);
    glm::vec2 ap = rect->anchoredPosition();
    ap[axis] = axis == 0 ? pos + size * rect->pivot()[axis] * scaleFactor
                         : -pos - size * (1 - rect->pivot()[axis]) * scaleFactor;
    rect->SetAnchoredPosition(ap);
}

void LayoutGroup::Serialize(nlohmann::json& out, SerializeWriter&) const {
    WritePadding(out, padding);
    out["childAlignment"] = static_cast<int>(childAlignment);
}

void LayoutGroup::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    ReadPadding(in, padding);
    childAlignment = static_cast<TextAnchor>(r.Read(in, "childAlignment", static_cast<int>(childAlignment)));
}

// An uncontrolled child reports its current size as both minimum and preferred, so it neither
// shrinks nor grows.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool childForceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Applies to uncontrolled children too: their slot then takes a share of the surplus, while
    // the child keeps its size and is aligned inside the slot.
    if (childForceExpand) flexible = std::max(flexible, 1.0f);
}

// Adds the children up along the group's direction and takes the largest across it. Three children
// of 50 with spacing 10 and padding 20 total 20 + 3 * 60 - 10 = 190 along the direction, and 70
// across it.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when axis is the one the children are not lined up on: axis 0 for a vertical group,
    // axis 1 for a horizontal one.
    bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        // Totals are in the parent's units, so flexible is scaled as well. SetChildrenAlongAxis
        // multiplies each finished size by the same scale, which makes the shares add up to
        // exactly the surplus.
        if (useScale) {
            float s = child->localScale()[axis];
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds spacing after each child, so the one after the last is taken off; an empty
    // group has none to remove.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Needs the totals CalcAlongAxis stored for the same axis, and must see the same flags, or the
// shares will not fit the rectangle.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    float size = rectTransform()->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical ^ (axis == 1);
    // Works on a copy, so reversing leaves the shared list in sibling order for the later steps.
    std::vector<RectTransform*> children = rectChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    float paddingOnAxis = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    if (alongOtherAxis) {
        float innerSize = size - paddingOnAxis;
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            float scale = useScale ? child->localScale()[axis] : 1.0f;
            // Across the direction each child is sized on its own. With size 100, padding 20,
            // minimum 10 and preferred 40 the child gets 40; with any flexible value it fills the
            // inner 80. The inner max keeps the upper bound from falling below min, which
            // std::clamp requires.
            float required = std::clamp(innerSize, min, std::max(min, flexible > 0 ? size : preferred));
            float startOffset = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxisWithScale(child, axis, startOffset, required, scale);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                SetChildAlongAxisWithScale(child, axis, startOffset + offsetInCell, scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float itemFlexibleMultiplier = 0;
    // Space beyond the preferred total is used in one of two ways: without flexible children the
    // whole block is shifted by the alignment, otherwise the children share it. A surplus of 100
    // over a flexible total of 2 adds 50 per unit. Padding is subtracted in the first case because
    // GetStartOffset adds it again.
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - paddingOnAxis);
        else if (GetTotalFlexibleSize(axis) > 0)
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // Places every child equally far between its minimum and preferred size. With totals of 100
    // and 200 and a size of 150 the factor is 0.5, so a child with 20 and 60 gets 40. Clamping
    // holds children at their minimum when space runs out, letting them overflow, and the
    // inequality test avoids dividing by zero.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float scale = useScale ? child->localScale()[axis] : 1.0f;
        float childSize = min + (preferred - min) * minMaxLerp + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxisWithScale(child, axis, pos, childSize, scale);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            SetChildAlongAxisWithScale(child, axis, pos + offsetInCell, scale);
        }
        // Advances by the slot's scaled size, not the child's own, so an uncontrolled child in an
        // expanded slot still leaves the slot's full room before the next one.
        pos += childSize * scale + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    LayoutGroup::Serialize(out, w);
    out["spacing"] = spacing;
    out["childForceExpandWidth"] = childForceExpandWidth;
    out["childForceExpandHeight"] = childForceExpandHeight;
    out["childControlWidth"] = childControlWidth;
    out["childControlHeight"] = childControlHeight;
    out["childScaleWidth"] = childScaleWidth;
    out["childScaleHeight"] = childScaleHeight;
    out["reverseArrangement"] = reverseArrangement;
}

// The base class reads its padding and alignment from the same JSON object, so keys added here
// must not clash with its keys.
void HorizontalOrVerticalLayoutGroup::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    LayoutGroup::Deserialize(in, r);
    spacing = r.Read(in, "spacing", spacing);
    childForceExpandWidth = r.Read(in, "childForceExpandWidth", childForceExpandWidth);
    childForceExpandHeight = r.Read(in, "childForceExpandHeight", childForceExpandHeight);
    childControlWidth = r.Read(in, "childControlWidth", childControlWidth);
    childControlHeight = r.Read(in, "childControlHeight", childControlHeight);
    childScaleWidth = r.Read(in, "childScaleWidth", childScaleWidth);
    childScaleHeight = r.Read(in, "childScaleHeight", childScaleHeight);
    reverseArrangement = r.Read(in, "reverseArrangement", reverseArrangement);
}

// Width for n columns is n cells plus n - 1 gaps: 3 columns of 100 with spacing 10 need 320 plus
// padding. Without a fixed count one column is the minimum, and the preferred count makes a
// near-square grid, so 7 children ask for 3. The flexible value of -1 means no opinion.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int count = static_cast<int>(rectChildren().size());
    int minColumns = 0, preferredColumns = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
        // Rounds up, so 7 children in 3 rows need 3 columns. The small subtraction keeps a float
        // error on an exact quotient from adding a column, and the guard avoids dividing by zero.
        minColumns = preferredColumns =
            constraintCount > 0 ? static_cast<int>(std::ceil(count / static_cast<float>(constraintCount) - 0.001f)) : 0;
    } else {
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    int count = static_cast<int>(rectChildren().size());
    int minRows = 0;
    if (constraint == Constraint::FixedColumnCount) {
        minRows =
            constraintCount > 0 ? static_cast<int>(std::ceil(count / static_cast<float>(constraintCount) - 0.001f)) : 0;
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // Uses the width set by the horizontal apply step, so the row count follows the real
        // wrapping. Spacing is added once because the last column has no gap after it: width 320
        // without padding, cells of 100 and spacing 10 give 330 / 110 = 3 columns, so 7 children
        // take 3 rows. The 0.001 absorbs rounding at an exact fit.
        float width = rectTransform()->rect().width;
        float step = cellSize.x + spacing.x;
        int cellCountX =
            step > 0
                ? std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)))
                : 1;
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
    }
    float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto& children = rectChildren();
    int count = static_cast<int>(children.size());
    if (axis == 0) {
        // Sizes first; positions follow in the vertical pass, once the rectangle's size is final.
        for (RectTransform* c : children) {
            c->SetAnchors(glm::vec2(0, 1), glm::vec2(0, 1));
            c->SetSizeDelta(cellSize);
        }
        return;
    }
    // Beyond this point count is at least 1, which keeps the upper bounds of the clamps below from
    // dropping under 1.
    if (count == 0) return;
    Rect r = rectTransform()->rect();
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(1, constraintCount);
        // Integer rounding up: 7 children in 3 columns give 2 full rows plus 1 for the remainder.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(1, constraintCount);
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
        // A step of zero or less cannot be divided by, so the count is treated as unlimited; the
        // clamp further down cuts it to the cells really used.
        cellCountX = stepX <= 0 ? INT_MAX
                                : std::max(1, static_cast<int>(std::floor(
                                                  (r.width - padding.horizontal() + spacing.x + 0.001f) / stepX)));
        cellCountY = stepY <= 0 ? INT_MAX
                                : std::max(1, static_cast<int>(std::floor(
                                                  (r.height - padding.vertical() + spacing.y + 0.001f) / stepY)));
    }
    // The remainder selects the horizontal side and the quotient the vertical one, so a corner
    // value of 3 gives 1 and 1 and mirrors both axes.
    int cornerX = static_cast<int>(startCorner) % 2;
    int cornerY = static_cast<int>(startCorner) / 2;
    int cellsPerMainAxis, actualX, actualY;
    // cellsPerMainAxis decides where a line wraps, while actualX and actualY count only occupied
    // columns and rows. With 5 children and room for 4 rows of 3, the used grid is 3 by 2.
    if (startAxis == Axis::Horizontal) {
        cellsPerMainAxis = cellCountX;
        actualX = std::clamp(cellCountX, 1, count);
        actualY = std::clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    } else {
        cellsPerMainAxis = cellCountY;
        actualY = std::clamp(cellCountY, 1, count);
        actualX = std::clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(cellsPerMainAxis))));
    }
    // Measures only the occupied cells, so the alignment positions the visible block and not the
    // empty room around it.
    glm::vec2 required(actualX * cellSize.x + (actualX - 1) * spacing.x,
                       actualY * cellSize.y + (actualY - 1) * spacing.y);
    glm::vec2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int px, py;
        // With 3 cells per line, child 5 lands in column 2, row 1 when filling horizontally, and
        // in column 1, row 2 when filling vertically.
        if (startAxis == Axis::Horizontal) {
            px = i % cellsPerMainAxis;
            py = i / cellsPerMainAxis;
        } else {
            px = i / cellsPerMainAxis;
            py = i % cellsPerMainAxis;
        }
        // Mirrors within the occupied cells: with 3 columns, column 0 becomes 2. Doing this after
        // wrapping keeps an incomplete last line on the side of the start corner.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        // Both axes are placed here, since the horizontal step set only sizes.
        SetChildAlongAxis(children[i], 0, start.x + (cellSize.x + spacing.x) * px, cellSize.x);
        SetChildAlongAxis(children[i], 1, start.y + (cellSize.y + spacing.y) * py, cellSize.y);
    }
}

// Spacing is a vector here but a single number in the row and column groups, so the two layouts'
// data is not interchangeable under that key.
void GridLayoutGroup::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    LayoutGroup::Serialize(out, w);
    out["startCorner"] = static_cast<int>(startCorner);
    out["startAxis"] = static_cast<int>(startAxis);
    out["cellSize"] = w.Vec(cellSize);
    out["spacing"] = w.Vec(spacing);
    out["constraint"] = static_cast<int>(constraint);
    out["constraintCount"] = constraintCount;
}

void GridLayoutGroup::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    LayoutGroup::Deserialize(in, r);
    startCorner = static_cast<Corner>(r.Read(in, "startCorner", static_cast<int>(startCorner)));
    startAxis = static_cast<Axis>(r.Read(in, "startAxis", static_cast<int>(startAxis)));
    cellSize = r.ReadVec2(in, "cellSize", cellSize);
    spacing = r.ReadVec2(in, "spacing", spacing);
    constraint = static_cast<Constraint>(r.Read(in, "constraint", static_cast<int>(constraint)));
    constraintCount = r.Read(in, "constraintCount", constraintCount);
}

}  // namespace engine
