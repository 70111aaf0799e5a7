// The auto-layout contracts: ILayoutElement (a component that reports min, preferred and
// flexible sizes), ILayoutController (a component that sizes rectangles: ILayoutGroup for
// children, ILayoutSelfController for its own), ILayoutIgnorer; LayoutUtility reads the sizes of
// a rectangle from its elements (highest layoutPriority wins, larger value on a tie) and
// LayoutRebuilder runs a pass over a tree: horizontal sizes are gathered children first, then
// controllers set widths parents first; then the same for heights. The canvas update rebuilds
// every root canvas's tree once per update. Main thread only.
#pragma once

#include "engine/core/Transform.h"

namespace engine {

class RectTransform;

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    // A negative value means "no opinion".
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

class LayoutUtility {
public:
    static float GetMinSize(RectTransform* rect, int axis);
    static float GetPreferredSize(RectTransform* rect, int axis);
    static float GetFlexibleSize(RectTransform* rect, int axis);
    static float GetMinWidth(RectTransform* rect);
    static float GetPreferredWidth(RectTransform* rect);
    static float GetFlexibleWidth(RectTransform* rect);
    static float GetMinHeight(RectTransform* rect);
    static float GetPreferredHeight(RectTransform* rect);
    static float GetFlexibleHeight(RectTransform* rect);
    // Whether an enabled ILayoutIgnorer on the object asks to be left out of its parent's layout.
    static bool IgnoresLayout(const GameObject* go);
};

class LayoutRebuilder {
public:
    // Runs the layout pass over the subtree (active objects only).
    static void RebuildTree(Transform* root);
    static void ForceRebuildLayoutImmediate(RectTransform* rect);
};

}  // namespace engine
