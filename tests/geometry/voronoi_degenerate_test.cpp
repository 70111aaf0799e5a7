// Degenerate site sets that common inputs give: a lattice of integer sites (map grids) and
// points on one circle. Four or more sites on one empty circle make circle events with equal
// keys; they meet in one vertex, so the diagram is built. A lattice's Delaunay edges are not
// unique, so the checks are what holds for every valid diagram: every half-edge has its target
// and its twin, no edge has zero length, each vertex is the centre of an empty circle through
// the sites around it, each cell's chain holds its half-edges, and each cell's neighbours
// include its nearest sites.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "tests/geometry/voronoi_test_sites.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::CircleEvent;
using qv::HalfEdge;
using qv::VectorNode;
using qv::VoronoiGenerator;

struct Case {
    std::string name;
    std::vector<glm::vec2> points;
};

std::vector<glm::vec2> Lattice(int n) {
    std::vector<glm::vec2> out;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out.emplace_back(x, y);
    return out;
}

// n points on a circle, computed in double and rounded to float.
std::vector<glm::vec2> Circle(int n, glm::dvec2 centre, double radius) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        out.emplace_back(static_cast<float>(centre.x + radius * std::cos(a)),
                         static_cast<float>(centre.y + radius * std::sin(a)));
    }
    return out;
}

bool IsVertex(const CircleEvent* v) { return v && v->GetCenterLeafNode(); }

// Checks what every valid diagram of the sites has; `neighbours` gets each site's neighbours
// across its edges.
::testing::AssertionResult CheckDiagram(const VoronoiGenerator& g, const VoronoiGenerator::SiteList& sites,
                                        std::map<int, std::set<int>>& neighbours) {
    std::unordered_map<const VectorNode*, int> index;
    for (size_t i = 0; i < sites.size(); ++i) index[sites[i].get()] = static_cast<int>(i);
    const auto& edges = g.GetEventTree().halfEdges;
    if (edges.empty()) return ::testing::AssertionFailure() << "no edges";
    std::unordered_map<const CircleEvent*, std::set<int>> around;  // vertex -> sites of its edges
    for (size_t i = 0; i < edges.size(); ++i) {
        const HalfEdge* h = edges[i];
        if (!h->GetTarget()) return ::testing::AssertionFailure() << "half-edge " << i << " has no target";
        if (!h->Twin() || h->Twin()->Twin() != h) return ::testing::AssertionFailure() << "broken twin " << i;
        if (!h->Twin()->GetTarget()) return ::testing::AssertionFailure() << "the twin of " << i << " has no target";
        const CircleEvent* a = h->GetTarget();
        const CircleEvent* b = h->Twin()->GetTarget();
        if (a == b || (a->X() == b->X() && a->Y() == b->Y()))
            return ::testing::AssertionFailure()
                   << "edge " << i << " has zero length at (" << a->X() << ", " << a->Y() << ")";
        const int face = index.at(h->GetFace()), other = index.at(h->Twin()->GetFace());
        neighbours[face].insert(other);
        around[a].insert(face);
        around[a].insert(other);
    }
    // Vertices: the centre of an empty circle through the sites around them.
    for (const auto& [v, faces] : around) {
        if (!IsVertex(v)) continue;
        const glm::dvec2 c(v->X(), v->Y());
        double lo = INFINITY, hi = 0;
        for (int f : faces) {
            const double d = glm::distance(c, glm::dvec2(sites[f]->x(), sites[f]->y()));
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        if (faces.size() < 3 || hi - lo > 1e-3 * std::max(1.0, hi))
            return ::testing::AssertionFailure()
                   << "vertex (" << c.x << ", " << c.y << ") of " << faces.size() << " sites is no circle centre";
        for (const auto& s : sites) {
            if (glm::distance(c, glm::dvec2(s->x(), s->y())) < lo - 1e-3 * std::max(1.0, lo))
                return ::testing::AssertionFailure()
                       << "a site inside the circle of vertex (" << c.x << ", " << c.y << ")";
        }
    }
    // Cells: each site's next chain is exactly its face's half-edges.
    std::unordered_map<const VectorNode*, std::unordered_set<const HalfEdge*>> byFace;
    for (const HalfEdge* h : edges) byFace[h->GetFace()].insert(h);
    for (size_t s = 0; s < sites.size(); ++s) {
        std::unordered_set<const HalfEdge*> chain;
        const HalfEdge* previous = nullptr;
        for (const HalfEdge* h = sites[s]->halfEdge; h; previous = h, h = h->Next()) {
            if (!chain.insert(h).second) break;  // a closed cell comes round again
            if (previous && h->Previous() != previous)
                return ::testing::AssertionFailure() << "previous link broken in the chain of site " << s;
        }
        if (chain != byFace[sites[s].get()])
            return ::testing::AssertionFailure() << "the chain of site " << s << " has " << chain.size() << " of "
                                                 << byFace[sites[s].get()].size() << " half-edges";
    }
    // Each site's nearest sites share an edge with it.
    for (size_t s = 0; s < sites.size(); ++s) {
        const glm::dvec2 p(sites[s]->x(), sites[s]->y());
        double nearest = INFINITY;
        for (size_t t = 0; t < sites.size(); ++t) {
            if (t != s) nearest = std::min(nearest, glm::distance(p, glm::dvec2(sites[t]->x(), sites[t]->y())));
        }
        for (size_t t = 0; t < sites.size(); ++t) {
            if (t == s || glm::distance(p, glm::dvec2(sites[t]->x(), sites[t]->y())) > nearest * (1 + 1e-6)) continue;
            if (!neighbours[static_cast<int>(s)].count(static_cast<int>(t)))
                return ::testing::AssertionFailure()
                       << "site " << s << " and its nearest site " << t << " share no edge";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VoronoiDegenerateTest, LatticesAndCirclesBuildValidDiagrams) {
    engine::Debug::SetConsoleEnabled(false);
    const Case cases[] = {
        {"a 20 x 20 lattice of integer sites", Lattice(20)},
        {"a 3 x 3 lattice", Lattice(3)},
        {"4 points on the unit circle", {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}},
        {"8 points on the unit circle", Circle(8, {0, 0}, 1)},
        {"64 points on the unit circle", Circle(64, {0, 0}, 1)},
        {"64 points on a circle around (50, 50)", Circle(64, {50, 50}, 1)},
        {"16 points on a circle of radius 10 around (-30, 20)", Circle(16, {-30, 20}, 10)},
        {"six sites whose two circle events share a key", {{0, 2}, {6, -4}, {3, 4}, {-3, 1}, {-4, -1}, {2, -4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::LogCapture log;
        VoronoiGenerator::SiteList sites;
        for (glm::vec2 p : c.points) sites.push_back(std::make_shared<VectorNode>(p));
        VoronoiGenerator g(sites);
        ASSERT_TRUE(g.CreateDiagram());
        EXPECT_FALSE(log.Contains("[Voronoi]"));
        std::map<int, std::set<int>> neighbours;
        EXPECT_TRUE(CheckDiagram(g, sites, neighbours));
    }
    engine::Debug::SetConsoleEnabled(true);
}

TEST(VoronoiDegenerateTest, ALatticeHasOneVertexPerSquareAndFourNeighboursInside) {
    engine::Debug::SetConsoleEnabled(false);
    const int n = 20;
    auto points = Lattice(n);
    VoronoiGenerator::SiteList sites;
    for (glm::vec2 p : points) sites.push_back(std::make_shared<VectorNode>(p));
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    std::map<int, std::set<int>> neighbours;
    ASSERT_TRUE(CheckDiagram(g, sites, neighbours));
    // The cells are unit squares: their corners, the squares' centres, are vertices of four cells.
    std::set<std::pair<int, int>> corners;
    for (const CircleEvent* v : qvtest::Vertices(g)) {
        EXPECT_NEAR(v->X() - std::floor(v->X()), 0.5f, 1e-4f);
        EXPECT_NEAR(v->Y() - std::floor(v->Y()), 0.5f, 1e-4f);
        corners.insert({static_cast<int>(std::floor(v->X())), static_cast<int>(std::floor(v->Y()))});
    }
    EXPECT_EQ(corners.size(), static_cast<size_t>((n - 1) * (n - 1)));
    EXPECT_EQ(qvtest::Vertices(g).size(), corners.size()) << "one vertex per corner, merged";
    for (int y = 1; y < n - 1; ++y)
        for (int x = 1; x < n - 1; ++x) {
            const int s = y * n + x;
            EXPECT_EQ(neighbours[s], (std::set<int>{s - n, s - 1, s + 1, s + n})) << "site " << x << ", " << y;
        }
    engine::Debug::SetConsoleEnabled(true);
}

TEST(VoronoiDegenerateTest, PointsOnOneExactCircleMeetInItsCentre) {
    engine::Debug::SetConsoleEnabled(false);
    // Integer points of the circle of radius 5: exactly on it.
    auto sites = qvtest::MakeSites({{5, 0}, {3, 4}, {0, 5}, {-5, 0}, {-4, -3}, {0, -5}, {4, -3}});
    VoronoiGenerator g(sites);
    ASSERT_TRUE(g.CreateDiagram());
    std::map<int, std::set<int>> neighbours;
    ASSERT_TRUE(CheckDiagram(g, sites, neighbours));
    ASSERT_EQ(qvtest::Vertices(g).size(), 1u);
    EXPECT_TRUE(qvtest::At(qvtest::Vertices(g)[0], 0, 0));
    EXPECT_EQ(g.GetEventTree().halfEdges.size(), 14u) << "one ray between each pair of neighbours";
    engine::Debug::SetConsoleEnabled(true);
}

}  // namespace
