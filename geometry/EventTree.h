// EventTree: the beach line of the Voronoi sweep. Its leaves (LeafNode) are the arcs from left to
// right, each inner node (BreakpointNode, always with two children) the breakpoint between the arcs
// on either side of it. The tree also owns every record one build makes (items, nodes, breakpoints,
// half-edges, events) in arenas that Clear empties for the next build. One build on one thread.
#pragma once

#include <cstddef>
#include <vector>

#include "geometry/Arena.h"
#include "geometry/CircleEvent.h"

namespace qv {

class LeafNode;
class BreakpointNode;

class EventTree {
public:
    class TreeNode {
    public:
        virtual float GetX() const = 0;
        virtual float GetY() const = 0;
        // Children are read without a virtual call: the sweep walks the tree on every event.
        TreeNode* LChild() const { return left_; }
        virtual void SetLChild(TreeNode* node) = 0;
        virtual void SetRChild(TreeNode* node) = 0;
        TreeNode* RChild() const { return right_; }
        TreeNode* Parent() const { return parent_; }
        void SetParent(TreeNode* parent) { parent_ = parent; }
        virtual void CalculatePosition(double sweepY) = 0;

        // Leaves and breakpoint nodes are told apart without a cast.
        bool IsLeaf() const { return leaf_; }

    protected:
        explicit TreeNode(bool leaf) : leaf_(leaf) {}
        ~TreeNode() = default;

        TreeNode* left_ = nullptr;
        TreeNode* right_ = nullptr;

    private:
        TreeNode* parent_ = nullptr;
        bool leaf_;
    };

    // The circle events that one tree change gives to queue: never more than two.
    class NewEvents {
    public:
        void Add(CircleEvent* event) { events_[count_++] = event; }
        CircleEvent* const* begin() const { return events_; }
        CircleEvent* const* end() const { return events_ + count_; }
        int Count() const { return count_; }

    private:
        CircleEvent* events_[2] = {nullptr, nullptr};
        int count_ = 0;
    };

    EventTree() = default;
    EventTree(const EventTree&) = delete;
    EventTree& operator=(const EventTree&) = delete;

    // Drops the beach line and every record of the last build; the storage is kept.
    void Clear();

    double GetMaxY() const { return maxY_; }
    void setMaxY(double maxY) { maxY_ = maxY; }
    TreeNode* GetRoot() const { return root_; }
    void SetRoot(TreeNode* node);

    // The leaf of the arc above `site`, descending from `node` with every breakpoint placed for
    // the sweep line through the site; a site exactly below a breakpoint goes to its right. A
    // site on the line of the first site is chained to the right end of the beach line instead,
    // with a bare vertex far above appended to `vertices`, and null is returned. A breakpoint
    // node comes back only when its position is NaN.
    TreeNode* GetClosest(std::vector<CircleEvent*>& vertices, TreeNode* node, VectorNode* site);
    // Splits the arc of `leaf` by the new arc of `item`.
    NewEvents InsertNewSiteEvent(LeafNode* leaf, TreeItem* item);
    // Removes the centre arc of `event`, whose vertex joins the edges of left, centre and right.
    NewEvents RemoveNode(CircleEvent* event, LeafNode* previousLeaf, LeafNode* centreLeaf, LeafNode* nextLeaf);

    static TreeNode* GetNext(TreeNode* node);
    static TreeNode* GetPrevious(TreeNode* node);
    static LeafNode* GetNextLeaf(TreeNode* node);
    static LeafNode* GetPreviousLeaf(TreeNode* node);

    TreeItem* NewItem(VectorNode* site) { return items_.New(site); }
    LeafNode* NewLeaf(TreeItem* item);
    CircleEvent* NewVertex(float x, float y) { return events_.New(x, y); }

    // Every half-edge of the build in creation order, the two halves of an edge side by side.
    std::vector<HalfEdge*> halfEdges;

private:
    HalfEdge* NewEdge(VectorNode* face, VectorNode* twinFace, HalfEdge** twinOut);
    Breakpoint* NewBreakpoint(TreeItem* left, TreeItem* right) { return breakpoints_.New(left, right); }
    BreakpointNode* NewBreakpointNode(Breakpoint* breakpoint);
    void ReplaceChild(TreeNode* parent, TreeNode* oldChild, TreeNode* newChild);

    double maxY_ = 0.0;
    TreeNode* root_ = nullptr;

    Arena<TreeItem> items_;
    Arena<LeafNode> leaves_;
    Arena<BreakpointNode> breakpointNodes_;
    Arena<Breakpoint> breakpoints_;
    Arena<HalfEdge> edges_;
    Arena<CircleEvent> events_;
};

// One arc of the beach line.
class LeafNode final : public EventTree::TreeNode {
public:
    explicit LeafNode(TreeItem* item) : TreeNode(true), item_(item) {}

    TreeItem* GetListItem() const { return item_; }
    // The queued circle event that would remove this arc.
    CircleEvent* GetDisappearEvent() const { return disappearEvent_; }
    void SetDisappearEvent(CircleEvent* event) { disappearEvent_ = event; }
    // The breakpoint node on the arc's right; null for the rightmost arc.
    BreakpointNode* GetBreakpointNode() const { return breakpointNode_; }
    void SetBreakpointNode(BreakpointNode* node) { breakpointNode_ = node; }

    float GetX() const override { return item_->GetNode()->x(); }
    float GetY() const override { return item_->GetNode()->y(); }
    // A leaf has no children: its children stay null.
    void SetLChild(TreeNode*) override {}
    void SetRChild(TreeNode*) override {}
    void CalculatePosition(double) override {}

private:
    // The neighbouring arcs, kept by the tree as it changes so that a leaf's neighbours are found
    // without walking the tree.
    friend class EventTree;

    TreeItem* item_;
    CircleEvent* disappearEvent_ = nullptr;
    BreakpointNode* breakpointNode_ = nullptr;
    LeafNode* previousLeaf_ = nullptr;
    LeafNode* nextLeaf_ = nullptr;
};

class BreakpointNode final : public EventTree::TreeNode {
public:
    explicit BreakpointNode(Breakpoint* breakpoint) : TreeNode(false), breakpoint_(breakpoint) {}

    Breakpoint* GetBreakpoint() const { return breakpoint_; }
    void SetBreakpoint(Breakpoint* breakpoint) { breakpoint_ = breakpoint; }

    float GetX() const override { return breakpoint_->getX(); }
    float GetY() const override { return breakpoint_->getY(); }
    void SetLChild(TreeNode* node) override { left_ = node; }
    void SetRChild(TreeNode* node) override { right_ = node; }
    void CalculatePosition(double sweepY) override { breakpoint_->CalculateBreakpoint(sweepY); }

private:
    Breakpoint* breakpoint_;
};

}  // namespace qv
