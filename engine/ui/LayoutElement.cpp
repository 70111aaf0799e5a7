/*
 * Stores the settings of both components as JSON and carries out the fitter's resizing.
 * LayoutElement only reports its values, while ContentSizeFitter acts during the apply steps and
 * reads sizes that the calculate step of the same axis has already refreshed.
 */
#include "engine/ui/LayoutElement.h"

#include "engine/core/Serialization.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutElement::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["ignoreLayout"] = ignoreLayoutFlag;
    out["minWidth"] = minWidthValue;
    out["minHeight"] = minHeightValue;
    out["preferredWidth"] = preferredWidthValue;
    out["preferredHeight"] = preferredHeightValue;
    out["flexibleWidth"] = flexibleWidthValue;
    out["flexibleHeight"] = flexibleHeightValue;
    out["layoutPriority"] = priority;
}

// Keys must match those in Serialize. Each call hands over the field's current value along with
// its key.
void LayoutElement::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    ignoreLayoutFlag = r.Read(in, "ignoreLayout", ignoreLayoutFlag);
    minWidthValue = r.Read(in, "minWidth", minWidthValue);
    minHeightValue = r.Read(in, "minHeight", minHeightValue);
    preferredWidthValue = r.Read(in, "preferredWidth", preferredWidthValue);
    preferredHeightValue = r.Read(in, "preferredHeight", preferredHeightValue);
    flexibleWidthValue = r.Read(in, "flexibleWidth", flexibleWidthValue);
    flexibleHeightValue = r.Read(in, "flexibleHeight", flexibleHeightValue);
    priority = r.Read(in, "layoutPriority", priority);
}

void ContentSizeFitter::Awake() { RectTransform::Ensure(gameObject()); }

// Sizes come from every element on the same object, so a fitter beside a layout group wraps the
// group's content. With minimum 80 and preferred 120, MinSize sets 80 and PreferredSize sets 120;
// Unconstrained leaves the axis as it is.
void ContentSizeFitter::HandleSelfFittingAlongAxis(int axis) {
    FitMode fit = axis == 0 ? horizontalFit : verticalFit;
    auto* rt = dynamic_cast<RectTransform*>(transform());
    if (fit == FitMode::Unconstrained || !rt) return;
    float size =
        fit == FitMode::MinSize ? LayoutUtility::GetMinSize(rt, axis) : LayoutUtility::GetPreferredSize(rt, axis);
    rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

// The modes are saved as their integer values, so renumbering FitMode would change the meaning of
// stored data.
void ContentSizeFitter::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["horizontalFit"] = static_cast<int>(horizontalFit);
    out["verticalFit"] = static_cast<int>(verticalFit);
}

void ContentSizeFitter::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    horizontalFit = static_cast<FitMode>(r.Read(in, "horizontalFit", static_cast<int>(horizontalFit)));
    verticalFit = static_cast<FitMode>(r.Read(in, "verticalFit", static_cast<int>(verticalFit)));
}

}  // namespace engine
