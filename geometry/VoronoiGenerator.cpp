#include "geometry/VoronoiGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "engine/core/Debug.h"

namespace qv {

namespace {

constexpr float kDomain = 2048.0f;

std::string Point(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", x, y);
    return text;
}

void Fail(const std::string& message) { engine::Debug::LogError("[Voronoi] " + message); }

}  // namespace

VoronoiGenerator::VoronoiGenerator(SiteList& sites) : nodes_(&sites) { sitesQueued_ = QueueSites(); }

void VoronoiGenerator::SetOpenEdgeLength(float length) { openEdgeLength_ = std::fabs(length); }

void VoronoiGenerator::RemoveDuplicateSites() {
    SiteList& sites = *nodes_;
    sortScratch_.clear();
    sortScratch_.reserve(sites.size());
    for (std::size_t i = 0; i < sites.size(); ++i) {
        sortScratch_.push_back({sites[i]->x(), sites[i]->y(), i, sites[i].get()});
    }
    // In queue order; equal sites end up side by side with the first of the list leading.
    const FloatComparer comparer;
    std::sort(sortScratch_.begin(), sortScratch_.end(), [&](const SiteKey& a, const SiteKey& b) {
        const int c = comparer.Compare({a.x, a.y}, {b.x, b.y});
        return c != 0 ? c < 0 : a.index < b.index;
    });

    std::vector<char> keep(sites.size(), 1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < sortScratch_.size(); ++i) {
        const SiteKey& key = sortScratch_[i];
        if (kept > 0 && sortScratch_[kept - 1].x == key.x && sortScratch_[kept - 1].y == key.y) {
            keep[key.index] = 0;
            continue;
        }
        sortScratch_[kept++] = key;
    }
    if (kept == sites.size()) return;
    sortScratch_.resize(kept);

    SiteList rest;
    rest.reserve(kept);
    for (std::size_t i = 0; i < sites.size(); ++i) {
        if (keep[i]) rest.push_back(std::move(sites[i]));
    }
    sites.clear();
    for (auto& site : rest) sites.push_back(std::move(site));
}

bool VoronoiGenerator::QueueSites() {
    siteEvents_.clear();
    siteKeys_.clear();
    nextSite_ = 0;
    try {
        const SiteList& sites = *nodes_;
        // NaN would break the queue's ordering: refuse before anything is queued.
        for (std::size_t i = 0; i < sites.size(); ++i) {
            if (!std::isfinite(sites[i]->x()) || !std::isfinite(sites[i]->y())) {
                Fail("site " + std::to_string(i) + " at " + Point(sites[i]->x(), sites[i]->y()) +
                     " has a non-finite coordinate: nothing built");
                return false;
            }
        }
        for (const auto& site : sites) {
            if (std::fabs(site->x()) >= kDomain || std::fabs(site->y()) >= kDomain) {
                engine::Debug::LogWarning("[Voronoi] site " + Point(site->x(), site->y()) +
                                          " lies outside |x|, |y| < 2048, where the sweep loses its precision");
                break;
            }
        }
        RemoveDuplicateSites();
        siteEvents_.reserve(sortScratch_.size());
        siteKeys_.reserve(sortScratch_.size());
        for (const SiteKey& key : sortScratch_) {
            key.node->halfEdge = nullptr;
            siteEvents_.emplace_back(key.node);
            siteKeys_.emplace_back(key.x, key.y);
        }
        return true;
    } catch (const std::exception& e) {
        Fail(std::string("queueing the sites failed: ") + e.what());
        siteEvents_.clear();
        siteKeys_.clear();
        return false;
    }
}

bool VoronoiGenerator::Rebuild() {
    circleQueue_.Clear();
    eventTree_.Clear();
    circleEvents_.clear();
    sitesQueued_ = QueueSites();
    return CreateDiagram();
}

bool VoronoiGenerator::CreateDiagram() {
    if (!sitesQueued_) {
        Fail("the sites could not be queued: no diagram");
        return false;
    }
    try {
        const FloatComparer comparer;
        for (;;) {
            const bool haveSite = nextSite_ < siteEvents_.size();
            const bool haveCircle = !circleQueue_.Empty();
            if (!haveSite && !haveCircle) break;
            bool takeSite = haveSite;
            if (haveSite && haveCircle) {
                const FloatPair siteKey = siteKeys_[nextSite_];
                // A site at the lowest point of a circle comes after the circle's event: it then
                // meets the new vertex, which it joins (see HandleCircleEvent).
                takeSite = comparer.Compare(siteKey, circleQueue_.TopKey()) < 0;
            }

            if (takeSite) {
                VectorNode* site = siteEvents_[nextSite_++].V();
                if (!eventTree_.GetRoot()) {
                    eventTree_.SetRoot(eventTree_.NewLeaf(eventTree_.NewItem(site)));
                    eventTree_.setMaxY(site->y());
                } else if (!HandleSiteEvent(site)) {
                    return false;
                }
            } else {
                CircleEvent* event = circleQueue_.Top();
                circleQueue_.Pop();
                bool merged = false;
                if (!HandleCircleEvent(event, merged)) return false;
                if (!merged) circleEvents_.push_back(event);
            }
        }
        const bool finished = FinishOpenEdges();
        DropRemovedEdges();
        return finished;
    } catch (const std::exception& e) {
        Fail(std::string("build failed: ") + e.what());
        return false;
    }
}

bool VoronoiGenerator::HandleSiteEvent(VectorNode* site) {
    EventTree::TreeNode* closest = eventTree_.GetClosest(circleEvents_, eventTree_.GetRoot(), site);
    // Null: chained on the top line.
    if (!closest || !closest->IsLeaf()) return true;
    LeafNode* leaf = static_cast<LeafNode*>(closest);
    CancelDisappearEvent(leaf);
    return Enqueue(eventTree_.InsertNewSiteEvent(leaf, eventTree_.NewItem(site)));
}

bool VoronoiGenerator::HandleCircleEvent(CircleEvent* event, bool& merged) {
    merged = false;
    HalfEdge* eL = event->L()->GetHalfEdge();
    if (eL && eL->GetFace() == event->L()->GetNode()) eL = eL->Twin();
    HalfEdge* eR = event->C()->GetHalfEdge();
    if (eR && eR->GetFace() == event->R()->GetNode()) eR = eR->Twin();
    LeafNode* centre = event->GetCenterLeafNode();
    LeafNode* previous = EventTree::GetPreviousLeaf(centre);
    LeafNode* next = EventTree::GetNextLeaf(centre);
    if (!eL || !eR || !previous || !next) {
        Fail("the circle event at " + Point(event->X(), event->Y()) + " has no arcs on both sides: build stopped");
        return false;
    }
    // Four or more sites on one empty circle: the arcs between them vanish one after another at
    // its centre, and an edge that began there a moment ago would end where it began. Such an
    // edge goes, and the event joins the vertex already there.
    CircleEvent* const startL = eL->Twin()->GetTarget();
    CircleEvent* const startR = eR->GetTarget();
    const bool zeroL = startL && SamePoint(startL, event);
    const bool zeroR = startR && SamePoint(startR, event);
    CircleEvent* vertex = zeroL ? startL : zeroR ? startR : event;
    // Both sides began there, at two vertices found apart: they are one.
    if (zeroL && zeroR && startR != startL) JoinVertex(startR, startL);
    if (!zeroR) eR->Twin()->SetTarget(vertex);
    if (!zeroL) eL->SetTarget(vertex);
    merged = vertex != event;
    if (!merged) {
        event->halfEdge = eR;
    } else if (!vertex->halfEdge || (zeroL && (vertex->halfEdge == eL || vertex->halfEdge == eL->Twin())) ||
               (zeroR && (vertex->halfEdge == eR || vertex->halfEdge == eR->Twin()))) {
        vertex->halfEdge = nullptr;  // set from the new edge below
    }

    CancelDisappearEvent(previous);
    CancelDisappearEvent(next);
    const EventTree::NewEvents events = eventTree_.RemoveNode(vertex, previous, centre, next);
    if (!vertex->halfEdge) vertex->halfEdge = previous->GetListItem()->GetHalfEdge();
    // After the tree change: the new edge is linked into its cells after the old ones, which
    // leave them only now.
    if (zeroL) RemoveEdge(eL);
    if (zeroR) RemoveEdge(eR);
    return Enqueue(events);
}

void VoronoiGenerator::JoinVertex(CircleEvent* from, CircleEvent* into) {
    for (HalfEdge* h : eventTree_.halfEdges) {
        if (h->GetTarget() == from) h->SetTarget(into);
    }
    std::erase(circleEvents_, from);
}

namespace {
// How far apart, relative to their size, two centres of one circle may come out.
constexpr float kSamePoint = 1e-6f;
}  // namespace

bool VoronoiGenerator::SamePoint(const CircleEvent* a, const CircleEvent* b) {
    // The centres of one circle found from different triples of its sites differ by rounding,
    // in proportion to the circle's size and place; distinct vertices of a diagram this close
    // would need sites far more nearly on one circle than any but exact ones are.
    const float scale = std::max({1.0f, std::fabs(a->X()), std::fabs(a->Y()), a->GetR(), b->GetR()});
    return std::fabs(a->X() - b->X()) <= kSamePoint * scale && std::fabs(a->Y() - b->Y()) <= kSamePoint * scale;
}

void VoronoiGenerator::RemoveEdge(HalfEdge* h) {
    for (HalfEdge* side : {h, h->Twin()}) {
        HalfEdge* before = side->Previous();
        HalfEdge* after = side->Next();
        if (before && before->Next() == side) before->SetNext(after);
        if (after && after->Previous() == side) after->SetPrevious(before);
        VectorNode* face = side->GetFace();
        if (face && face->halfEdge == side) {
            // The chain starts at its first half-edge: the one after, else walk back from before.
            HalfEdge* first = after;
            if (!first) {
                first = before;
                for (std::size_t guard = eventTree_.halfEdges.size(); first && first->Previous() && guard > 0; --guard)
                    first = first->Previous();
            }
            face->halfEdge = first;
        }
        side->SetNext(nullptr);
        side->SetPrevious(nullptr);
    }
    // Marked by a missing twin; the list drops them once the build is done.
    h->Twin()->SetTwin(nullptr);
    h->SetTwin(nullptr);
    removedEdges_ = true;
}

void VoronoiGenerator::DropRemovedEdges() {
    if (!removedEdges_) return;
    std::erase_if(eventTree_.halfEdges, [](const HalfEdge* h) { return !h->Twin(); });
    removedEdges_ = false;
}

bool VoronoiGenerator::Enqueue(const EventTree::NewEvents& events) {
    for (CircleEvent* event : events) {
        const FloatPair key(*event);
        // Only sites far outside the domain give such circles; a NaN key would break the order.
        if (!std::isfinite(key.x) || !std::isfinite(key.y)) {
            event->GetCenterLeafNode()->SetDisappearEvent(nullptr);
            continue;
        }
        circleQueue_.Insert(event);
    }
    return true;
}

void VoronoiGenerator::CancelDisappearEvent(LeafNode* leaf) {
    CircleEvent* event = leaf->GetDisappearEvent();
    if (!event) return;
    circleQueue_.Cancel(event);
    leaf->SetDisappearEvent(nullptr);
}

bool VoronoiGenerator::FinishOpenEdges() {
    if (!eventTree_.GetRoot()) return true;
    // Pre-order without recursion: a long top line makes the tree as deep as it has sites.
    walkScratch_.clear();
    walkScratch_.push_back(eventTree_.GetRoot());
    while (!walkScratch_.empty()) {
        EventTree::TreeNode* node = walkScratch_.back();
        walkScratch_.pop_back();
        if (!node->IsLeaf()) {
            // Every breakpoint placed for a sweep line far above the sites.
            node->CalculatePosition(openEdgeLength_);
            walkScratch_.push_back(node->RChild());
            walkScratch_.push_back(node->LChild());
            continue;
        }
        BreakpointNode* breakpointNode = static_cast<LeafNode*>(node)->GetBreakpointNode();
        if (!breakpointNode) continue;
        const Breakpoint* bp = breakpointNode->GetBreakpoint();
        HalfEdge* e = bp->getLeftListEvent()->GetHalfEdge();
        if (!e || !e->Twin()) {
            Fail("an open edge has no half-edge to finish: build stopped");
            return false;
        }
        const VectorNode* a = e->GetFace();
        const VectorNode* b = e->Twin()->GetFace();
        const float mx = (a->x() + b->x()) / 2.0f;
        const float my = (a->y() + b->y()) / 2.0f;
        if (a->y() != b->y()) {
            const float m = -1.0f / ((b->y() - a->y()) / (b->x() - a->x()));
            const float c = my - mx * m;
            const float x = (bp->getX() - mx) + m * (bp->getY() - my) > 0.0f ? mx + 10000.0f : mx - 10000.0f;
            CircleEvent* v = eventTree_.NewVertex(x, x * m + c);
            HalfEdge* e2 = e->GetFace() == bp->getLeftListEvent()->GetNode() ? e : e->Twin();
            if (!e2->GetTarget()) {
                e2->SetTarget(v);
            } else if (!e2->Twin()->GetTarget()) {
                e2->Twin()->SetTarget(v);
            }
            circleEvents_.push_back(v);
        } else {
            // A vertical bisector: its lower end.
            CircleEvent* v = eventTree_.NewVertex(mx, -openEdgeLength_);
            if (e->GetTarget()) {
                e->Twin()->SetTarget(v);
            } else {
                e->SetTarget(v);
            }
            circleEvents_.push_back(v);
        }
    }
    return true;
}

}  // namespace qv
