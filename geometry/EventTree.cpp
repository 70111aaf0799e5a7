/*
 * Changes the beach line as the sweep moves towards lower y and builds the half-edge graph along
 * with it. GetClosest finds the arc that a site meets, InsertNewSiteEvent turns that leaf into
 * three, and RemoveNode closes the gap left by a vanishing arc. The last two also chain the new
 * edge into its cells and return the circle events whose breakpoints converge. They rely on each
 * item holding the edge at its arc's right, where there is an arc to the right. Events already set
 * on the changed arcs are left for the caller to cancel beforehand.
 */
#include "geometry/EventTree.h"

namespace qv {

namespace {

// Puts `added` after `h` in the chain of h's face.
void InsertAfter(HalfEdge* h, HalfEdge* added) {
    added->SetPrevious(h);
    // The old successor is relinked before h lets go of it. At the end of an open chain there is
    // none, and `added` becomes the new end.
    if (HalfEdge* next = h->Next()) {
        next->SetPrevious(added);
        added->SetNext(next);
    }
    h->SetNext(added);
}

// The half-edge of `item` on the side of the item's own site.
HalfEdge* OwnSide(const TreeItem* item) {
    HalfEdge* h = item->GetHalfEdge();
    // Two arcs can hold the same half-edge after a split, so for one of them the face is the other
    // site and the twin is the right half.
    if (h && h->GetFace() != item->GetNode()) h = h->Twin();
    return h;
}

}  // namespace

void EventTree::Clear() {
    root_ = nullptr;
    maxY_ = 0.0;
    // These are bare pointers into edges_, so they go together with the arena.
    halfEdges.clear();
    items_.Reset();
    leaves_.Reset();
    breakpointNodes_.Reset();
    breakpoints_.Reset();
    edges_.Reset();
    events_.Reset();
}

void EventTree::SetRoot(TreeNode* node) {
    root_ = node;
    // Walks up the tree stop at a null parent, so a node promoted to root must lose its old one.
    if (node) node->SetParent(nullptr);
}

LeafNode* EventTree::NewLeaf(TreeItem* item) { return leaves_.New(item); }

BreakpointNode* EventTree::NewBreakpointNode(Breakpoint* breakpoint) { return breakpointNodes_.New(breakpoint); }

// Returns the half along `face`. Both halves start without targets or chain links, which the
// callers fill in.
HalfEdge* EventTree::NewEdge(VectorNode* face, VectorNode* twinFace, HalfEdge** twinOut) {
    HalfEdge* h = edges_.New(face);
    HalfEdge* twin = edges_.New(twinFace);
    h->SetTwin(twin);
    twin->SetTwin(h);
    halfEdges.push_back(h);
    halfEdges.push_back(twin);
    *twinOut = twin;
    return h;
}

// Anything that is not the left child is taken for the right one. oldChild keeps its parent
// pointer, so a caller that reuses it must set that anew.
void EventTree::ReplaceChild(TreeNode* parent, TreeNode* oldChild, TreeNode* newChild) {
    if (parent->LChild() == oldChild) {
        parent->SetLChild(newChild);
    } else {
        parent->SetRChild(newChild);
    }
    newChild->SetParent(parent);
}

EventTree::TreeNode* EventTree::GetClosest(std::vector<CircleEvent*>& vertices, TreeNode* node, VectorNode* site) {
    const float x = site->x();
    const float y = site->y();
    // An exact test works because maxY_ is the first site's float y widened to double.
    if (static_cast<double>(y) != maxY_) {
        // The breakpoints for the sweep line through the site itself, where the beach line is
        // exactly what the site meets.
        const double sweepY = y;
        while (!node->IsLeaf()) {
            Breakpoint* bp = static_cast<BreakpointNode*>(node)->GetBreakpoint();
            // Breakpoints move with the sweep line. Only those on the path down are placed anew;
            // the others keep positions from earlier lines.
            bp->CalculateBreakpoint(sweepY);
            const double nodeX = bp->X();
            // A site exactly below a breakpoint goes right, so that it still splits an arc.
            if (x >= nodeX) {
                node = node->RChild();
            } else if (x < nodeX) {
                node = node->LChild();
            } else {
                return node;  // NaN breakpoint
            }
        }
        return node;
    }

    // Sites on the first site's line arrive from left to right: each one is chained to the
    // rightmost arc, with a vertical edge between them whose upper end lies far above.
    TreeItem* item = NewItem(site);
    LeafNode* leaf = NewLeaf(item);
    TreeNode* rightmost = root_;
    while (!rightmost->IsLeaf()) rightmost = rightmost->RChild();
    LeafNode* b = static_cast<LeafNode*>(rightmost);
    VectorNode* bSite = b->GetListItem()->GetNode();

    HalfEdge* hS = nullptr;
    HalfEdge* hB = NewEdge(bSite, site, &hS);
    if (bSite->halfEdge) {
        HalfEdge* last = bSite->halfEdge;
        // The guard limits the walk to the number of half-edges, so it ends even if the chain is
        // closed.
        for (std::size_t guard = halfEdges.size(); last->Next() && guard > 0; --guard) last = last->Next();
        last->SetNext(hB);
        hB->SetPrevious(last);
    } else {
        bSite->halfEdge = hB;
    }
    b->GetListItem()->SetHalfEdge(hB);
    // The new rightmost arc has no edge at its right yet. It holds the one at its left until the
    // next site on this line replaces it.
    item->SetHalfEdge(hB);
    site->halfEdge = hS;

    Breakpoint* bp = NewBreakpoint(b->GetListItem(), item);
    BreakpointNode* n = NewBreakpointNode(bp);
    b->SetBreakpointNode(n);
    // With a single arc the root is itself a leaf and n takes its place; otherwise b, being
    // rightmost, is a right child.
    if (b == root_) {
        b->SetParent(n);
        SetRoot(n);
    } else {
        TreeNode* p = b->Parent();
        p->SetRChild(n);
        n->SetParent(p);
    }
    n->SetLChild(b);
    b->SetParent(n);
    n->SetRChild(leaf);
    leaf->SetParent(n);
    b->nextLeaf_ = leaf;
    leaf->previousLeaf_ = b;

    // Sites of equal y have a vertical bisector halfway between them: (2, 10) and (6, 10) give a
    // vertex at (4, 9000010).
    bp->setX((x + bSite->x()) / 2.0f);
    bp->setY(y + 9000000.0f);
    CircleEvent* v = NewVertex(bp->getX(), bp->getY());
    hB->SetTarget(v);
    v->halfEdge = hB;
    vertices.push_back(v);
    return nullptr;
}

EventTree::NewEvents EventTree::InsertNewSiteEvent(LeafNode* leaf, TreeItem* item) {
    NewEvents result;
    TreeItem* leafItem = leaf->GetListItem();
    VectorNode* a = leafItem->GetNode();
    VectorNode* s = item->GetNode();

    HalfEdge* hS = nullptr;
    // One edge serves both new breakpoints, since each lies between the same two sites.
    HalfEdge* hA = NewEdge(a, s, &hS);
    if (!a->halfEdge) a->halfEdge = hA;
    s->halfEdge = hS;

    // Read before it is overwritten: this edge lies at the right of the split arc and passes to
    // the right part below.
    HalfEdge* oldEdge = leafItem->GetHalfEdge();
    leafItem->SetHalfEdge(hA);
    item->SetHalfEdge(hA);

    // The neighbours are read before the links change; afterwards leaf's next would be sLeaf and
    // the old one would be lost.
    LeafNode* previous = GetPreviousLeaf(leaf);
    LeafNode* next = GetNextLeaf(leaf);

    // The new arc sits between the left and the right part of the split arc.
    LeafNode* sLeaf = NewLeaf(item);
    // A separate item lets the two parts of the arc hold different edges, hA on the left and the
    // old edge on the right.
    TreeItem* rItem = items_.New(leafItem->Copy());
    LeafNode* rLeaf = NewLeaf(rItem);

    Breakpoint* bpL = NewBreakpoint(leafItem, item);
    Breakpoint* bpR = NewBreakpoint(item, rItem);
    // At the site's own y the new arc has no width, so the breakpoints are placed for a line one
    // unit lower.
    bpL->CalculateBreakpoint(s->y() - 1.0f);
    bpR->CalculateBreakpoint(s->y() - 1.0f);
    BreakpointNode* nL = NewBreakpointNode(bpL);
    BreakpointNode* nR = NewBreakpointNode(bpR);
    leaf->SetBreakpointNode(nL);
    sLeaf->SetBreakpointNode(nR);

    if (TreeNode* parent = leaf->Parent()) {
        ReplaceChild(parent, leaf, nL);
    } else {
        SetRoot(nL);
    }
    // The subtree becomes nL(leaf, nR(sLeaf, rLeaf)), which reads a, s, a from left to right and
    // keeps two children under each inner node.
    nL->SetLChild(leaf);
    leaf->SetParent(nL);
    nL->SetRChild(nR);
    nR->SetParent(nL);
    nR->SetLChild(sLeaf);
    nR->SetRChild(rLeaf);
    sLeaf->SetParent(nR);
    rLeaf->SetParent(nR);
    leaf->nextLeaf_ = sLeaf;
    sLeaf->previousLeaf_ = leaf;
    sLeaf->nextLeaf_ = rLeaf;
    rLeaf->previousLeaf_ = sLeaf;
    rLeaf->nextLeaf_ = next;
    if (next) next->previousLeaf_ = rLeaf;

    if (oldEdge) {
        rItem->SetHalfEdge(oldEdge);
        HalfEdge* h = oldEdge->GetFace() == a ? oldEdge : oldEdge->Twin();
        InsertAfter(h, hA);
    }

    if (previous) {
        // leaf is now the middle of three arcs and may vanish. The circle's lowest point gives the
        // sweep line for which both of its breakpoints are placed before the convergence test.
        CircleEvent* eLeft = events_.New(previous, leaf, sLeaf);
        const bool ok = eLeft->found_;
        Breakpoint* bpPrevious = NewBreakpoint(previous->GetListItem(), leafItem);
        previous->GetBreakpointNode()->SetBreakpoint(bpPrevious);
        const double line = eLeft->LowestY();
        bpL->CalculateBreakpoint(line);
        bpPrevious->CalculateBreakpoint(line);
        if (ok && CircleEvent::DoBreakpointsConverge(*eLeft)) {
            leaf->SetDisappearEvent(eLeft);
            result.Add(eLeft);
        }
    }

    // The rightmost arc was split: rLeaf has no right neighbour, hence no circle, and its
    // breakpoint node stays null.
    if (!next) {
        rItem->SetHalfEdge(hA);
        return result;
    }

    CircleEvent* eRight = events_.New(sLeaf, rLeaf, next);
    const bool ok = eRight->found_;
    Breakpoint* bpNext = NewBreakpoint(rItem, next->GetListItem());
    // The climb from rLeaf passes nR and nL and ends at the node between it and next, the one leaf
    // held before the split.
    BreakpointNode* nNext = static_cast<BreakpointNode*>(GetNext(rLeaf));
    rLeaf->SetBreakpointNode(nNext);
    nNext->SetBreakpoint(bpNext);
    const double line = eRight->LowestY();
    bpR->CalculateBreakpoint(line);
    bpNext->CalculateBreakpoint(line);
    if (ok && CircleEvent::DoBreakpointsConverge(*eRight)) {
        rLeaf->SetDisappearEvent(eRight);
        result.Add(eRight);
    }
    return result;
}

EventTree::NewEvents EventTree::RemoveNode(CircleEvent* event, LeafNode* previousLeaf, LeafNode* centreLeaf,
                                           LeafNode* nextLeaf) {
    NewEvents result;
    LeafNode* left = previousLeaf;
    LeafNode* right = nextLeaf;

    HalfEdge* hR = nullptr;
    HalfEdge* hL = NewEdge(left->GetListItem()->GetNode(), right->GetListItem()->GetNode(), &hR);
    // The new edge has one end at this vertex; hR gets its target when the other end is found.
    hL->SetTarget(event);

    // Of the two breakpoint nodes around the centre arc, the one that stays carries the new breakpoint.
    Breakpoint* bp = NewBreakpoint(left->GetListItem(), right->GetListItem());
    BreakpointNode* k = left->GetBreakpointNode();
    // The centre's parent leaves the tree below. If that is left's own breakpoint node, the node
    // at the centre's right survives and becomes left's.
    if (k == centreLeaf->Parent()) {
        k = centreLeaf->GetBreakpointNode();
        left->SetBreakpointNode(k);
    }
    k->SetBreakpoint(bp);

    if (HalfEdge* h = OwnSide(left->GetListItem())) InsertAfter(h, hL);
    if (HalfEdge* h = OwnSide(right->GetListItem())) InsertAfter(h, hR);
    // Only after the chaining above, which still needs left's old edge.
    left->GetListItem()->SetHalfEdge(hL);

    TreeNode* p = centreLeaf->Parent();
    // The sibling, leaf or whole subtree, moves up into p's place, so no inner node is left with
    // one child.
    TreeNode* sibling = p->LChild() == centreLeaf ? p->RChild() : p->LChild();
    if (TreeNode* g = p->Parent()) {
        ReplaceChild(g, p, sibling);
        centreLeaf->SetParent(nullptr);
    } else {
        SetRoot(sibling);
    }
    left->nextLeaf_ = right;
    right->previousLeaf_ = left;
    centreLeaf->previousLeaf_ = centreLeaf->nextLeaf_ = nullptr;

    // Arcs n, left, centre, right, d have become n, left, right, d, which gives two new triples:
    // (left, right, d) here and (n, left, right) below.
    if (LeafNode* d = GetNextLeaf(right)) {
        CircleEvent* e = events_.New(left, right, d);
        const bool ok = e->found_;
        Breakpoint* bpRight = NewBreakpoint(right->GetListItem(), d->GetListItem());
        right->GetBreakpointNode()->SetBreakpoint(bpRight);
        const double line = e->LowestY();
        bp->CalculateBreakpoint(line);
        bpRight->CalculateBreakpoint(line);
        if (ok && CircleEvent::DoBreakpointsConverge(*e)) {
            right->SetDisappearEvent(e);
            result.Add(e);
        }
    }

    LeafNode* n = GetPreviousLeaf(left);
    if (!n) return result;
    CircleEvent* e = events_.New(n, left, right);
    const bool ok = e->found_;
    Breakpoint* bpLeft = NewBreakpoint(n->GetListItem(), left->GetListItem());
    n->GetBreakpointNode()->SetBreakpoint(bpLeft);
    const double line = e->LowestY();
    // bp may stand where the other circle's line put it, so it is placed again for this one.
    bp->CalculateBreakpoint(line);
    bpLeft->CalculateBreakpoint(line);
    if (ok && CircleEvent::DoBreakpointsConverge(*e)) {
        left->SetDisappearEvent(e);
        result.Add(e);
    }
    return result;
}

// The in-order successor: leaves and breakpoint nodes alternate, so one step from a leaf gives the
// breakpoint node at its right, or null after the last arc.
EventTree::TreeNode* EventTree::GetNext(TreeNode* node) {
    if (TreeNode* n = node->RChild()) {
        while (TreeNode* l = n->LChild()) n = l;
        return n;
    }
    while (node->Parent() && node->Parent()->LChild() != node) node = node->Parent();
    return node->Parent();
}

// Mirror image of GetNext: null comes before the first arc.
EventTree::TreeNode* EventTree::GetPrevious(TreeNode* node) {
    if (TreeNode* n = node->LChild()) {
        while (TreeNode* r = n->RChild()) n = r;
        return n;
    }
    while (node->Parent() && node->Parent()->RChild() != node) node = node->Parent();
    return node->Parent();
}

LeafNode* EventTree::GetNextLeaf(TreeNode* node) {
    if (node->IsLeaf()) return static_cast<LeafNode*>(node)->nextLeaf_;
    // The step from an inner node goes to the leftmost leaf of its right subtree.
    TreeNode* n = GetNext(node);
    while (n && !n->IsLeaf()) n = GetNext(n);
    return static_cast<LeafNode*>(n);
}

LeafNode* EventTree::GetPreviousLeaf(TreeNode* node) {
    if (node->IsLeaf()) return static_cast<LeafNode*>(node)->previousLeaf_;
    TreeNode* n = GetPrevious(node);
    while (n && !n->IsLeaf()) n = GetPrevious(n);
    return static_cast<LeafNode*>(n);
}

}  // namespace qv
