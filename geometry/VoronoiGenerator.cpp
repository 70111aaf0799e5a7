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
                const int order = comparer.Compare(siteKey, circleQueue_.TopKey());
                if (order == 0) {
                    Fail("a circle event and a site share the key " + Point(siteKey.x, siteKey.y) + ": build stopped");
                    return false;
                }
                takeSite = order < 0;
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
                if (!HandleCircleEvent(event)) return false;
                circleEvents_.push_back(event);
            }
        }
        return FinishOpenEdges();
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

bool VoronoiGenerator::HandleCircleEvent(CircleEvent* event) {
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
    eR->Twin()->SetTarget(event);
    eL->SetTarget(event);
    event->halfEdge = eR;

    CancelDisappearEvent(previous);
    CancelDisappearEvent(next);
    return Enqueue(eventTree_.RemoveNode(event, previous, centre, next));
}

bool VoronoiGenerator::Enqueue(const EventTree::NewEvents& events) {
    for (CircleEvent* event : events) {
        const FloatPair key(*event);
        // Only sites far outside the domain give such circles; a NaN key would break the order.
        if (!std::isfinite(key.x) || !std::isfinite(key.y)) {
            event->GetCenterLeafNode()->SetDisappearEvent(nullptr);
            continue;
        }
        if (!circleQueue_.Insert(event)) {
            Fail("two circle events share the key " + Point(key.x, key.y) + ": build stopped");
            return false;
        }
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
