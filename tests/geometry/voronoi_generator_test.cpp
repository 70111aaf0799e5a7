/*
 * Builds small diagrams whose vertices, far ends and half-edges are known by hand, and checks them
 * against the generator. Each test makes a site list, hands it to a generator, runs CreateDiagram
 * or Rebuild and then reads the half-edges and circle events. The generator works on the caller's
 * own list and nodes, so tests see dropped duplicates in that list and move sites through it
 * before a rebuild. Log lines tagged [Voronoi] are the second sign of a failed build, next to the
 * returned false.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/geometry/voronoi_test_sites.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::HalfEdge;
using qv::VoronoiGenerator;
using qvtest::At;
using qvtest::MakeSites;
using qvtest::Vertices;

// Two half-edges per edge, an edge's halves next to each other, so size 2 means one edge and the
// even indices visit each edge once.
const std::vector<HalfEdge*>& Edges(const VoronoiGenerator& g) { return g.GetEventTree().halfEdges; }

class VoronoiGeneratorTest : public ::testing::Test {
protected:
    // The console switch is global, not part of the fixture. googletest runs TearDown even after a
    // failed ASSERT leaves the test body, so the console comes back on for later tests.
    void SetUp() override { engine::Debug::SetConsoleEnabled(false); }
    void TearDown() override { engine::Debug::SetConsoleEnabled(true); }
    qvtest::LogCapture log;
};

TEST_F(VoronoiGeneratorTest, OneSiteHasNoEdges) {
    auto sites = MakeSites({{3, 4}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    EXPECT_TRUE(Edges(g).empty());
    EXPECT_EQ(sites[0]->halfEdge, nullptr);
    EXPECT_TRUE(g.GetAllCircleEvents().empty());
}

TEST_F(VoronoiGeneratorTest, EmptyListGivesAnEmptyDiagram) {
    VoronoiGenerator::SiteList sites;
    VoronoiGenerator g(sites);
    EXPECT_TRUE(g.CreateDiagram());
    EXPECT_TRUE(g.Rebuild());
    EXPECT_TRUE(Edges(g).empty());
    EXPECT_TRUE(g.GetAllCircleEvents().empty());
    EXPECT_TRUE(log.Lines().empty());
}

// The edge lies on the bisector through the midpoint (2, 1), at right angles to (4, 2). Its ends
// are the midpoint plus and minus (10000, -20000): (10002, -19999) and (-9998, 20001). Which half
// targets which end is left open, but the two must differ.
TEST_F(VoronoiGeneratorTest, TwoSitesShareOneEdgeWithFarEnds) {
    auto sites = MakeSites({{0, 0}, {4, 2}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    ASSERT_EQ(Edges(g).size(), 2u);
    HalfEdge* h = Edges(g)[0];
    HalfEdge* twin = Edges(g)[1];
    EXPECT_EQ(h->Twin(), twin);
    EXPECT_EQ(twin->Twin(), h);
    EXPECT_EQ(h->GetFace(), sites[1].get());  // the first swept site's half comes first
    EXPECT_EQ(twin->GetFace(), sites[0].get());
    EXPECT_EQ(sites[0]->halfEdge, twin);
    EXPECT_EQ(sites[1]->halfEdge, h);
    const bool oneWay = At(h->GetTarget(), -9998, 20001) && At(twin->GetTarget(), 10002, -19999);
    const bool otherWay = At(twin->GetTarget(), -9998, 20001) && At(h->GetTarget(), 10002, -19999);
    EXPECT_TRUE(oneWay || otherWay);
    EXPECT_EQ(g.GetAllCircleEvents().size(), 2u);
}

// The bisector is the vertical line x = 3. Its upper end is 9,000,000 above the sites' y of 5, a
// value that float still holds exactly; its lower end is at y = -1000, not 1000 below the sites.
TEST_F(VoronoiGeneratorTest, EqualHeightSitesChainOnTheTopLine) {
    auto sites = MakeSites({{0, 5}, {6, 5}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    ASSERT_EQ(Edges(g).size(), 2u);
    HalfEdge* hB = Edges(g)[0];
    EXPECT_EQ(hB->GetFace(), sites[0].get());
    EXPECT_TRUE(At(hB->GetTarget(), 3, 9000005));
    EXPECT_TRUE(At(hB->Twin()->GetTarget(), 3, -1000));
    EXPECT_EQ(hB->GetTarget()->halfEdge, hB);
}

// The lower end is at minus the length itself: y = -50, not 5 - 50 = -45. The length has to be set
// before CreateDiagram, which places the ends.
TEST_F(VoronoiGeneratorTest, OpenEdgeLengthIsStoredAsItsAbsoluteValue) {
    auto sites = MakeSites({{0, 5}, {6, 5}});
    VoronoiGenerator g(sites);
    g.SetOpenEdgeLength(-50);
    ASSERT_TRUE(g.CreateDiagram());
    EXPECT_TRUE(At(Edges(g)[1]->GetTarget(), 3, -50));
}

// The circumcentre follows from d = 2 * (4 * 3 - 1 * 1) = 22 and the squared lengths 17 and 10: x
// = (3 * 17 - 1 * 10) / 22 = 41/22, y = (4 * 10 - 1 * 17) / 22 = 23/22.
TEST_F(VoronoiGeneratorTest, ThreeSitesMeetInOneVertex) {
    auto sites = MakeSites({{0, 0}, {4, 1}, {1, 3}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    const auto vertices = Vertices(g);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_TRUE(At(vertices[0], 41.0f / 22, 23.0f / 22));
    ASSERT_EQ(Edges(g).size(), 6u);
    int atVertex = 0;
    for (size_t i = 0; i < 6; i += 2) {
        HalfEdge* h = Edges(g)[i];
        ASSERT_NE(h->GetTarget(), nullptr);
        ASSERT_NE(h->Twin()->GetTarget(), nullptr);
        // Each edge runs from the vertex to a far end.
        const bool hAtVertex = h->GetTarget() == vertices[0];
        const bool twinAtVertex = h->Twin()->GetTarget() == vertices[0];
        // Unequal flags mean that exactly one end is the vertex: an edge with two far ends fails
        // here, as does one with the vertex at both.
        EXPECT_NE(hAtVertex, twinAtVertex);
        atVertex += hAtVertex + twinAtVertex;
    }
    EXPECT_EQ(atVertex, 3);
}

// The vertex is at (0, y) with 1 + y * y = (y + 5) * (y + 5), so y = -2.4. The third site must get
// a cell of its own although it falls on the border of two arcs.
TEST_F(VoronoiGeneratorTest, SiteBelowABreakpointStillSplitsAnArc) {
    // (0, −5) lies exactly below the breakpoint of the two top-line sites.
    auto sites = MakeSites({{-1, 0}, {1, 0}, {0, -5}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    const auto vertices = Vertices(g);
    ASSERT_EQ(vertices.size(), 1u);
    EXPECT_TRUE(At(vertices[0], 0, -2.4f));
    EXPECT_EQ(Edges(g).size(), 6u);
    ASSERT_NE(sites[2]->halfEdge, nullptr);
    EXPECT_EQ(sites[2]->halfEdge->GetFace(), sites[2].get());
    for (HalfEdge* h : Edges(g)) EXPECT_NE(h->GetTarget(), nullptr);
}

// Duplicates go in the constructor, before any build. The first of two equal sites stays, checked
// by pointer, and the others keep their order. GetNodes returns the caller's list itself, not a
// copy, so that list has to outlive the use of the generator.
TEST_F(VoronoiGeneratorTest, DoubledSiteIsDroppedFromTheCallersList) {
    auto sites = MakeSites({{1, 2}, {3, 4}, {1, 2}, {5, -1}});
    const auto first = sites[0];
    VoronoiGenerator g(sites);
    ASSERT_EQ(sites.size(), 3u);
    EXPECT_EQ(&g.GetNodes(), &sites);
    EXPECT_EQ(sites[0], first);
    EXPECT_EQ(sites[1]->x(), 3.0f);
    EXPECT_EQ(sites[2]->x(), 5.0f);
    ASSERT_TRUE(g.CreateDiagram());
    EXPECT_EQ(Vertices(g).size(), 1u);
}

TEST_F(VoronoiGeneratorTest, DistinctSitesWithCollidingHashKeysAreBothKept) {
    // Precondition: the two keys of the hash that duplicate removal could use coincide in float.
    auto key = [](float x, float y) {
        // Each step rounded to float on its own.
        volatile float a = x * 11013.701f;
        // The volatile stores stop the compiler from fusing or widening the arithmetic, which
        // could change the last bits and with them the equality.
        volatile float b = y * 3.2f;
        volatile float c = (x * y) * -11.3001f;
        volatile float ab = a + b;
        return ab + c;
    };
    // Both keys come to about -1985471.1, where neighbouring floats are 0.125 apart, so they round
    // to one value. If they differed, the rest of the test would prove nothing about collisions.
    ASSERT_EQ(key(-200, 96), key(-188, 40));
    auto sites = MakeSites({{-200, 96}, {-188, 40}});
    VoronoiGenerator g(sites);
    EXPECT_EQ(sites.size(), 2u);
    ASSERT_TRUE(g.CreateDiagram());
    EXPECT_EQ(Edges(g).size(), 2u);
}

// The bad site is reported by the constructor already, and CreateDiagram then returns false
// without leaving half-edges. The failure does not stick: once the node has a finite position,
// Rebuild queues the sites again and succeeds.
TEST_F(VoronoiGeneratorTest, NonFiniteSiteFailsBeforeAnythingIsQueued) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (glm::vec2 bad : {glm::vec2(nan, 1), glm::vec2(1, inf)}) {
        log.Clear();
        auto sites = MakeSites({{0, 0}, bad, {4, 1}});
        VoronoiGenerator g(sites);
        EXPECT_TRUE(log.Contains("[Voronoi]"));
        EXPECT_FALSE(g.CreateDiagram());
        EXPECT_TRUE(Edges(g).empty());
        // Mended, it builds again.
        sites[1]->SetPosition({1, 3, 0});
        EXPECT_TRUE(g.Rebuild());
        EXPECT_EQ(Vertices(g).size(), 1u);
    }
}

// The literal 2048.001f stays above 2048, as floats there are about 0.00024 apart. The count of 4
// is one line from the constructor, one from CreateDiagram and two from Rebuild, which both queues
// and builds.
TEST_F(VoronoiGeneratorTest, SiteOutsideTheDomainFailsTheBuild) {
    for (glm::vec2 outside : {glm::vec2(2048.001f, 10), glm::vec2(4, -2049), glm::vec2(-3000, -5000)}) {
        log.Clear();
        auto sites = MakeSites({{0, 0}, outside, {4, 1}});
        VoronoiGenerator g(sites);
        EXPECT_EQ(log.Count("[Voronoi]"), 1u);
        EXPECT_FALSE(g.CreateDiagram());
        EXPECT_TRUE(Edges(g).empty());
        EXPECT_FALSE(g.Rebuild());
        EXPECT_EQ(log.Count("[Voronoi]"), 4u);  // queueing and building, once per build
    }
    // The domain's edges are inside.
    log.Clear();
    // The bounds are inclusive on both axes. These corners form a right triangle, so its one
    // vertex is the middle of the long side, (0, 0).
    auto sites = MakeSites({{-2048, -2048}, {2048, 2048}, {2048, -2048}});
    VoronoiGenerator g(sites);
    EXPECT_TRUE(g.CreateDiagram());
    EXPECT_EQ(Vertices(g).size(), 1u);
    EXPECT_FALSE(log.Contains("[Voronoi]"));
}

// Moves add up over the frames: site 4 goes 1.2 to the right each time, and in the last frame all
// sites go down by 0.4. Coordinates are compared exactly, since both generators get the same
// floats, and by index, so the order of events and edges must match too.
TEST_F(VoronoiGeneratorTest, RebuildFollowsMovedSitesLikeAFreshGenerator) {
    auto sites = MakeSites({{0, 0}, {4, 1}, {1, 3}, {-2, 5}, {6, -3}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    for (int frame = 0; frame < 3; ++frame) {
        for (size_t i = 0; i < sites.size(); ++i) {
            sites[i]->SetPosition(sites[i]->position() + glm::vec3(0.3f * i, -0.2f * frame, 7.0f));
        }
        ASSERT_TRUE(g.Rebuild());

        auto copies = VoronoiGenerator::SiteList();
        for (const auto& s : sites) copies.push_back(std::make_shared<qv::VectorNode>(s->x(), s->y()));
        VoronoiGenerator fresh(copies);
        ASSERT_TRUE(fresh.CreateDiagram());

        ASSERT_EQ(Edges(g).size(), Edges(fresh).size());
        ASSERT_EQ(g.GetAllCircleEvents().size(), fresh.GetAllCircleEvents().size());
        for (size_t i = 0; i < g.GetAllCircleEvents().size(); ++i) {
            EXPECT_EQ(g.GetAllCircleEvents()[i]->X(), fresh.GetAllCircleEvents()[i]->X());
            EXPECT_EQ(g.GetAllCircleEvents()[i]->Y(), fresh.GetAllCircleEvents()[i]->Y());
        }
        for (size_t i = 0; i < Edges(g).size(); ++i) {
            // Whole positions are compared, so a site moved with a z of 7 must report the same z
            // as a copy made from x and y alone.
            EXPECT_EQ(Edges(g)[i]->GetFace()->position(), Edges(fresh)[i]->GetFace()->position());
        }
    }
}

// The first call leaves 4 events, one vertex and three far ends. The second adds three more far
// ends, 7 in all, while the 6 half-edges stay as they are. Rebuild is the call that starts over.
TEST_F(VoronoiGeneratorTest, SecondCreateDiagramOnlyFinishesAgain) {
    auto sites = MakeSites({{0, 0}, {4, 1}, {1, 3}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    const size_t events = g.GetAllCircleEvents().size();
    const size_t edges = Edges(g).size();
    ASSERT_TRUE(g.CreateDiagram());
    EXPECT_EQ(g.GetAllCircleEvents().size(), events + (events - 1));  // another far end per open edge
    EXPECT_EQ(Edges(g).size(), edges);
}

}  // namespace
