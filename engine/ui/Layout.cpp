/*
 * Resolves layout sizes from the components on an object and drives a four-step pass over a
 * transform tree. Both tree walks skip inactive objects together with their subtrees, and
 * components that are not active and enabled take no part. The pass keeps no state here: what the
 * calculate step learns is stored in the elements, and the controllers read it back, mostly
 * through LayoutUtility, in the apply step that follows for the same axis.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

bool Live(Component* c) { return c->isActiveAndEnabled(); }

// Scans the object's components once, keeping the best priority seen so far. With 50 at priority
// 0, 30 at priority 1 and -1 at priority 2 the result is 30. A null rectangle gives 0, not
// defaultValue.
float GetLayoutProperty(RectTransform* rect, const std::function<float(const ILayoutElement&)>& property,
                        float defaultValue) {
    if (!rect || !rect->gameObject()) return 0;
    float result = defaultValue;
    int maxPriority = INT_MIN;
    for (Component* c : rect->gameObject()->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !Live(c)) continue;
        int priority = e->layoutPriority();
        if (priority < maxPriority) continue;
        float value = property(*e);
        // Negative values are dropped before maxPriority is raised, so an element without an
        // opinion does not hide the value of a lower-priority one.
        if (value < 0) continue;
        if (priority > maxPriority) {
            result = value;
            maxPriority = priority;
        } else if (value > result) {
            result = value;
        }
    }
    return result;
}

// Recurses before touching the object's own components, because a group sums up sizes its children
// must already have computed.
void CalculateInputs(Transform* t, bool horizontal) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (Transform* child : t->children()) CalculateInputs(child, horizontal);
    for (Component* c : go->components()) {
        auto* e = dynamic_cast<ILayoutElement*>(c);
        if (!e || !Live(c)) continue;
        if (horizontal)
            e->CalculateLayoutInputHorizontal();
        else
            e->CalculateLayoutInputVertical();
    }
}

// Works on the object before its children, since a nested group divides the size its parent has
// just given it. An object without a RectTransform has its controllers skipped, but its children
// are still visited.
void ApplyControllers(Transform* t, bool horizontal) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    if (dynamic_cast<RectTransform*>(t)) {
        // Self controllers size the rectangle before groups place its children in it.
        std::vector<ILayoutController*> self, others;
        for (Component* c : go->components()) {
            auto* lc = dynamic_cast<ILayoutController*>(c);
            if (!lc || !Live(c)) continue;
            (dynamic_cast<ILayoutSelfController*>(lc) ? self : others).push_back(lc);
        }
        for (auto* lc : self) horizontal ? lc->SetLayoutHorizontal() : lc->SetLayoutVertical();
        for (auto* lc : others) horizontal ? lc->SetLayoutHorizontal() : lc->SetLayoutVertical();
    }
    for (Transform* child : t->children()) ApplyControllers(child, horizontal);
}

}  // namespace

float LayoutUtility::GetMinWidth(RectTransform* r) {
    return GetLayoutProperty(
        r, [](const ILayoutElement& e) { return e.minWidth(); }, 0);
}
// Takes the larger of minimum and preferred, so callers can rely on preferred never being below
// minimum: 80 and 50 give 80.
float LayoutUtility::GetPreferredWidth(RectTransform* r) {
    return std::max(GetLayoutProperty(
                        r, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                    GetLayoutProperty(
                        r, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
}
float LayoutUtility::GetFlexibleWidth(RectTransform* r) {
    return GetLayoutProperty(
        r, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0);
}
float LayoutUtility::GetMinHeight(RectTransform* r) {
    return GetLayoutProperty(
        r, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}
float LayoutUtility::GetPreferredHeight(RectTransform* r) {
    return std::max(GetLayoutProperty(
                        r, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                    GetLayoutProperty(
                        r, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}
float LayoutUtility::GetFlexibleHeight(RectTransform* r) {
    return GetLayoutProperty(
        r, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}
float LayoutUtility::GetMinSize(RectTransform* r, int axis) { return axis == 0 ? GetMinWidth(r) : GetMinHeight(r); }
float LayoutUtility::GetPreferredSize(RectTransform* r, int axis) {
    return axis == 0 ? GetPreferredWidth(r) : GetPreferredHeight(r);
}
float LayoutUtility::GetFlexibleSize(RectTransform* r, int axis) {
    return axis == 0 ? GetFlexibleWidth(r) : GetFlexibleHeight(r);
}

bool LayoutUtility::IgnoresLayout(const GameObject* go) {
    for (Component* c : go->components()) {
        auto* ig = dynamic_cast<ILayoutIgnorer*>(c);
        if (ig && c->isActiveAndEnabled() && ig->ignoreLayout()) return true;
    }
    return false;
}

// The order matters: widths are applied before vertical inputs are gathered because a height can
// depend on the final width, as in a grid that wraps its cells into rows. A null root does
// nothing.
void LayoutRebuilder::RebuildTree(Transform* root) {
    if (!root) return;
    CalculateInputs(root, true);
    ApplyControllers(root, true);
    CalculateInputs(root, false);
    ApplyControllers(root, false);
}

// Runs synchronously and starts at rect itself, so controllers on its ancestors are not run.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) { RebuildTree(rect); }

}  // namespace engine
