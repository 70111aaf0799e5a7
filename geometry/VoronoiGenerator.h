// VoronoiGenerator: the Voronoi diagram of a list of 2-D sites, computed by a sweep line that moves
// from the largest y towards smaller y (Fortune's method) and left as a half-edge graph: each
// site's halfEdge starts the chain of its cell, every half-edge has a twin, a face and, after a
// build, a target vertex; edges running off to infinity end at far end points.
//
// Sites, vertices and edges are 32-bit floats. What decides the structure is worked out in double
// from the sites' exact coordinates, each quantity relative to one of its sites so that its error
// follows the sites' spacing and not their place: the breakpoints (placed for the sweep line
// through the new site itself) and arc heights, and each circle's centre and lowest point, which
// order the events in the queue (a key of two doubles). Which way three sites turn, which decides
// whether a circle event exists, is exact. Vertices closer than kMergeTolerance are one.
//
// The domain is |x|, |y| <= 2048: a site outside it or with a non-finite coordinate fails the
// build. The diagram checks itself, at little cost: when an edge gets its second end, each end
// lies as far from the edge's two sites within 1e-5 of its circle's size (the larger of 1, its
// |x|, |y| and radius), and neither end's circle holds a site of the other; after the sweep,
// every site has a cell and every half-edge a twin and an end. A failed check, or a circle the
// sweep cannot place, fails the build: the call returns false rather than a wrong graph.
//
// The graph lives in the generator: half-edges and vertices stay valid until the next Rebuild or
// the generator's destruction. One generator is used from one thread. Failures log with "[Voronoi]"
// and return false; no exception leaves the generator.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "geometry/CircleEventQueue.h"
#include "geometry/EventTree.h"

namespace qv {

class VoronoiGenerator {
public:
    using SiteList = std::vector<std::shared_ptr<VectorNode>>;

    // Keeps the caller's list itself, not a copy: duplicate sites (equal coordinates; the first is
    // kept) are removed from it. Queues the sites; the sweep runs in CreateDiagram.
    // REQUIRES: `sites` outlives the generator and holds no null entries.
    explicit VoronoiGenerator(SiteList& sites);
    VoronoiGenerator(const VoronoiGenerator&) = delete;
    VoronoiGenerator& operator=(const VoronoiGenerator&) = delete;

    // Runs the sweep over the queued events, then gives the open edges their far ends. Four or
    // more sites on one empty circle (a lattice, points on a circle) meet in one vertex. False,
    // logged, when no diagram can be built (a site outside the domain or not finite, a circle
    // that cannot be placed, a failed self-check); the graph stays as far as built.
    bool CreateDiagram();
    // Builds again from the sites' current positions, reusing the storage of the last build.
    bool Rebuild();

    SiteList& GetNodes() { return *nodes_; }
    // The processed circle events (the diagram's vertices), the top-line vertices and the far ends.
    const std::vector<CircleEvent*>& GetAllCircleEvents() const { return circleEvents_; }
    // Two vertices are one when they are apart by no more than this times the larger of 1, the
    // first one's |x| and |y| and the two circles' radii, in x and in y: an edge that short is
    // taken out of the graph. Two steps of a float: vertices kept apart are apart in the callers'
    // floats too.
    static constexpr float kMergeTolerance = 2.5e-7f;

    // How far the finishing pass reaches; stored as its absolute value.
    void SetOpenEdgeLength(float length);
    const EventTree& GetEventTree() const { return eventTree_; }

private:
    void RemoveDuplicateSites();
    bool QueueSites();
    bool HandleSiteEvent(VectorNode* site);
    // `merged`: the event joined a vertex already there (four or more sites on one circle).
    bool HandleCircleEvent(CircleEvent* event, bool& merged);
    static bool SamePoint(const CircleEvent* a, const CircleEvent* b);
    // Takes an edge that ended where it began out of its cells; DropRemovedEdges takes it out of
    // the list of half-edges.
    void RemoveEdge(HalfEdge* h);
    // Every half-edge ending at `from` ends at `into`, and `from` is no vertex any more.
    void JoinVertex(CircleEvent* from, CircleEvent* into);
    void DropRemovedEdges();
    bool Enqueue(const EventTree::NewEvents& events);
    void CancelDisappearEvent(LeafNode* leaf);
    bool FinishOpenEdges();
    // The checks of the diagram (see the top of this file): CheckEdge when an edge gets its second
    // end during the sweep, CheckDiagram after it.
    bool CheckEdge(const HalfEdge* edge, const CircleEvent* end, const CircleEvent* start);
    bool CheckDiagram();

    SiteList* nodes_;
    std::vector<CircleEvent*> circleEvents_;
    float openEdgeLength_ = 1000.0f;
    EventTree eventTree_;

    // The queue is split: the site events sorted once, and the circle events in their own queue.
    // Its head is the first of the two heads.
    std::vector<SiteEvent> siteEvents_;
    std::vector<FloatPair> siteKeys_;  // beside the events, so that the head is found without a site read
    std::size_t nextSite_ = 0;
    bool sitesQueued_ = false;
    CircleEventQueue circleQueue_;
    bool removedEdges_ = false;

    struct SiteKey {
        float x;
        float y;
        std::size_t index;
        VectorNode* node;
    };
    std::vector<SiteKey> sortScratch_;
    std::vector<EventTree::TreeNode*> walkScratch_;
};

}  // namespace qv
