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
// How far, relative to its circle's size, a vertex may lie from being equidistant from the two
// sites of an edge that ends in it: joined vertices lie up to the merge tolerance apart.
constexpr double kCheckTolerance = 1e-5;

std::string Point(float x, float y) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.9g, %.9g)", x, y);
    return text;
}

void Fail(const std::string& message) { engine::Debug::LogError("[Voronoi] " + message); }

double Distance2(const CircleEvent* v, const VectorNode* site) {
    const double dx = v->CentreX() - site->x(), dy = v->CentreY() - site->y();
    return dx * dx + dy * dy;
}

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
        for (std::size_t i = 0; i < sites.size(); ++i) {
            if (std::fabs(sites[i]->x()) > kDomain || std::fabs(sites[i]->y()) > kDomain) {
                Fail("site " + std::to_string(i) + " at " + Point(sites[i]->x(), sites[i]->y()) +
                     " lies outside |x|, |y| <= 2048: nothing built");
                return false;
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
        for (;;) {
            const bool haveSite = nextSite_ < siteEvents_.size();
            const bool haveCircle = !circleQueue_.Empty();
            if (!haveSite && !haveCircle) break;
            bool takeSite = haveSite;
            if (haveSite && haveCircle) {
                // A site at the lowest point of a circle comes after the circle's event: it then
                // meets the new vertex, which it joins (see HandleCircleEvent).
                takeSite = FloatComparer::Order(siteKeys_[nextSite_], circleQueue_.TopKey()) < 0;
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
        return finished && CheckDiagram();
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

    // Both edges end here now; those that began at a vertex are whole and checked while their
    // ends are at hand.
    if ((!zeroL && !CheckEdge(eL, vertex, startL)) || (!zeroR && !CheckEdge(eR, vertex, startR))) return false;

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

bool VoronoiGenerator::SamePoint(const CircleEvent* a, const CircleEvent* b) {
    // The centres of one circle found from different triples of its sites differ by rounding,
    // in proportion to the circle's size; vertices this close are one as the callers' floats
    // see them.
    const double scale = std::max({1.0, std::fabs(a->CentreX()), std::fabs(a->CentreY()), a->Radius(), b->Radius()});
    const double tolerance = kMergeTolerance * scale;
    return std::fabs(a->CentreX() - b->CentreX()) <= tolerance && std::fabs(a->CentreY() - b->CentreY()) <= tolerance;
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
        const SweepKey key(*event);
        // Three sites all but on one line whose circle cannot be placed: a NaN key would break
        // the order, and leaving the event out would leave a wrong graph.
        if (!std::isfinite(key.x) || !std::isfinite(key.y)) {
            event->GetCenterLeafNode()->SetDisappearEvent(nullptr);
            const auto site = [](const TreeItem* item) { return Point(item->GetNode()->x(), item->GetNode()->y()); };
            Fail("the circle through " + site(event->L()) + ", " + site(event->C()) + " and " + site(event->R()) +
                 " cannot be placed: build stopped");
            return false;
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

bool VoronoiGenerator::CheckEdge(const HalfEdge* edge, const CircleEvent* end, const CircleEvent* start) {
    const VectorNode* a = edge->GetFace();
    const VectorNode* b = edge->Twin()->GetFace();
    // Squared distances: |ra − rb| ≤ t is |ra² − rb²| ≤ t·(ra + rb), and ra + rb ≈ 2r.
    const auto tolerance = [](const CircleEvent* v) {
        return kCheckTolerance * std::max({1.0, std::fabs(v->CentreX()), std::fabs(v->CentreY()), v->Radius()});
    };
    const double endTolerance = tolerance(end);
    if (std::fabs(Distance2(end, a) - Distance2(end, b)) > endTolerance * 2.0 * (end->Radius() + endTolerance)) {
        Fail("the vertex at " + Point(end->X(), end->Y()) + " is not as far from " + Point(a->x(), a->y()) +
             " as from " + Point(b->x(), b->y()) + ": the diagram is wrong");
        return false;
    }
    if (!start || !start->GetCenterLeafNode()) return true;  // a top-line vertex
    // The circles of the two ends are empty: each holds none of the other's sites. A site placed
    // in the wrong arc gives edges between sites that are no neighbours, and circles around sites.
    for (const auto& [v, other] : {std::pair(end, start), std::pair(start, end)}) {
        const double inner = std::max(0.0, v->Radius() - tolerance(v));
        for (const TreeItem* item : {other->L(), other->C(), other->R()}) {
            const VectorNode* site = item->GetNode();
            if (site == a || site == b || Distance2(v, site) >= inner * inner) continue;
            Fail("the circle of the vertex at " + Point(v->X(), v->Y()) + " holds the site " +
                 Point(site->x(), site->y()) + ": the diagram is wrong");
            return false;
        }
    }
    return true;
}

bool VoronoiGenerator::CheckDiagram() {
    const SiteList& sites = *nodes_;
    if (sites.size() >= 2) {
        for (const auto& site : sites) {
            if (!site->halfEdge || site->halfEdge->GetFace() != site.get()) {
                Fail("site " + Point(site->x(), site->y()) + " has no cell: the diagram is wrong");
                return false;
            }
        }
    }
    // The two halves of an edge lie side by side in the list.
    const std::vector<HalfEdge*>& edges = eventTree_.halfEdges;
    for (std::size_t i = 0; i < edges.size(); i += 2) {
        const HalfEdge* h = edges[i];
        const HalfEdge* twin = i + 1 < edges.size() ? edges[i + 1] : nullptr;
        if (!twin || h->Twin() != twin || twin->Twin() != h || !h->GetTarget() || !twin->GetTarget()) {
            Fail("a half-edge has no twin or no end: the diagram is wrong");
            return false;
        }
    }
    return true;
}

}  // namespace qv
