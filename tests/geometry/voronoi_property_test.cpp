// Random diagrams checked against a brute-force Delaunay reference: the empty-circle triangles of
// the sites, found by trying every triple against every other site.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "tests/geometry/voronoi_test_sites.h"

namespace {

using qv::CircleEvent;
using qv::HalfEdge;
using qv::VectorNode;
using qv::VoronoiGenerator;

using Triple = std::array<int, 3>;
using Pair = std::pair<int, int>;

// Sorted indices make the pair independent of which half-edge it was read from, and match the i <
// j order of the reference's edges.
Pair MakePair(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

Triple MakeTriple(int a, int b, int c) {
    Triple t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

// Keys hold site indices in ascending order, as the loops that fill them run i < j < k. Lookups
// must sort their indices first, through MakePair and MakeTriple.
struct Reference {
    std::map<Triple, glm::dvec3> triangles;  // circumcentre x, y and radius
    std::set<Pair> edges;
};

// Takes time in the order of n^4, which is fine for the 40 sites used at most: 9,880 triples, each
// tried against up to 37 other sites. Expects sites in general position: for the corners of a
// square all four triples pass, more than one triangulation has.
Reference BruteForceDelaunay(const std::vector<glm::dvec2>& p) {
    Reference ref;
    const int n = static_cast<int>(p.size());
    // Two sites form no triple, so the loops below would leave out their one edge.
    if (n == 2) ref.edges.insert({0, 1});
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int k = j + 1; k < n; ++k) {
                const glm::dvec2 b = p[j] - p[i], c = p[k] - p[i];
                const double d = 2.0 * (b.x * c.y - b.y * c.x);
                // Sites on one line have no circumcircle, and d, twice the cross product, is the
                // divisor below.
                if (std::fabs(d) < 1e-12) continue;
                const double b2 = glm::dot(b, b), c2 = glm::dot(c, c);
                // Works relative to p[i], which keeps the numbers small. For (0, 0), (4, 0) and
                // (0, 2), d is 16, b2 is 16 and c2 is 4, so the centre is (2, 1) and r2 is 5.
                const glm::dvec2 centre = p[i] + glm::dvec2((c.y * b2 - b.y * c2) / d, (b.x * c2 - c.x * b2) / d);
                const double r2 = glm::dot(centre - p[i], centre - p[i]);
                bool empty = true;
                for (int m = 0; m < n && empty; ++m) {
                    if (m == i || m == j || m == k) continue;
                    // The slack counts a site on the circle as outside it even when rounding puts
                    // it slightly inside.
                    empty = glm::dot(centre - p[m], centre - p[m]) >= r2 * (1.0 - 1e-9);
                }
                if (!empty) continue;
                ref.triangles[{i, j, k}] = {centre.x, centre.y, std::sqrt(r2)};
                ref.edges.insert({i, j});
                ref.edges.insert({j, k});
                ref.edges.insert({i, k});
            }
        }
    }
    return ref;
}

::testing::AssertionResult CheckDiagram(unsigned seed) {
    // A seed repeats the same sites with the same standard library and compiler; the
    // distributions' algorithms and the order in which the two coordinate arguments are drawn are
    // not fixed by the language.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> count(2, 40);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f);
    const int n = count(random);
    VoronoiGenerator::SiteList sites;
    std::vector<glm::dvec2> points;
    for (int i = 0; i < n; ++i) {
        sites.push_back(std::make_shared<VectorNode>(coordinate(random), coordinate(random)));
        // Read back from the node, so that the reference works on the very floats that the
        // generator gets, widened to double.
        points.emplace_back(sites.back()->x(), sites.back()->y());
    }
    std::unordered_map<const VectorNode*, int> index;
    for (int i = 0; i < n; ++i) index[sites[i].get()] = i;

    VoronoiGenerator g(sites);
    if (!g.CreateDiagram()) return ::testing::AssertionFailure() << "build failed";
    const Reference ref = BruteForceDelaunay(points);
    const auto& edges = g.GetEventTree().halfEdges;
    const auto vertices = qvtest::Vertices(g);

    // Vertices: equidistant from their three sites, no site nearer, exactly the reference's.
    std::map<Triple, int> seen;
    for (const CircleEvent* v : vertices) {
        const glm::dvec2 c(v->X(), v->Y());
        const int a = index[v->L()->GetNode()], b = index[v->C()->GetNode()], e = index[v->R()->GetNode()];
        const double ra = glm::distance(c, points[a]), rb = glm::distance(c, points[b]),
                     re = glm::distance(c, points[e]);
        const double r = std::max({ra, rb, re});
        // The tolerance is relative because vertices are stored as floats: a radius of 50 allows a
        // spread of 0.05.
        if (r - std::min({ra, rb, re}) > 1e-3 * r) {
            return ::testing::AssertionFailure() << "vertex (" << c.x << ", " << c.y << ") not equidistant";
        }
        for (int m = 0; m < n; ++m) {
            // The vertex's own three sites need no exception: the check above keeps them within
            // the same 1e-3 of r.
            if (glm::distance(c, points[m]) < r * (1.0 - 1e-3)) {
                return ::testing::AssertionFailure() << "site " << m << " inside the circle of a vertex";
            }
        }
        const Triple t = MakeTriple(a, b, e);
        auto it = ref.triangles.find(t);
        if (it == ref.triangles.end()) return ::testing::AssertionFailure() << "vertex of no empty-circle triple";
        // Sites almost on one line have a far centre and a large radius, so the allowed distance
        // grows with it: 0.5 for a radius of 500, but no less than 0.001 for small circles.
        if (glm::distance(c, glm::dvec2(it->second)) > 1e-3 * std::max(1.0, it->second.z)) {
            return ::testing::AssertionFailure() << "vertex away from its circumcentre";
        }
        ++seen[t];
    }
    // Every vertex was found in the reference, so equal sizes prove equal sets. The size of seen
    // shows a missing triple, the number of vertices one that was built twice.
    if (seen.size() != ref.triangles.size() || vertices.size() != ref.triangles.size()) {
        return ::testing::AssertionFailure()
               << vertices.size() << " vertices for " << ref.triangles.size() << " empty-circle triples";
    }

    // Half-edges: targets, twins, the Delaunay edges once each, and the count.
    std::set<Pair> pairs;
    for (size_t i = 0; i < edges.size(); ++i) {
        const HalfEdge* h = edges[i];
        if (!h->GetTarget()) return ::testing::AssertionFailure() << "half-edge " << i << " has no target";
        if (!h->Twin() || h->Twin()->Twin() != h) return ::testing::AssertionFailure() << "broken twin " << i;
        if (i % 2 == 0) pairs.insert(MakePair(index[h->GetFace()], index[h->Twin()->GetFace()]));
    }
    // The size check catches an edge that appears twice, which the set alone would hide.
    if (pairs != ref.edges || pairs.size() * 2 != edges.size()) {
        return ::testing::AssertionFailure()
               << pairs.size() << " face pairs for " << ref.edges.size() << " Delaunay edges";
    }
    // Euler's formula with n sites, V triangles and the outer face gives n - 1 + V edges, and each
    // has two halves. Three sites with one vertex give 2 * 2 + 2 * 1 = 6.
    if (edges.size() != 2 * (n - 1) + 2 * vertices.size()) {
        return ::testing::AssertionFailure() << edges.size() << " half-edges for " << n << " sites";
    }

    // Cells: each site's next chain is exactly its face's half-edges, previous links agree.
    std::unordered_map<const VectorNode*, std::unordered_set<const HalfEdge*>> byFace;
    for (const HalfEdge* h : edges) byFace[h->GetFace()].insert(h);
    for (int s = 0; s < n; ++s) {
        std::unordered_set<const HalfEdge*> chain;
        const HalfEdge* previous = nullptr;
        for (const HalfEdge* h = sites[s]->halfEdge; h; previous = h, h = h->Next()) {
            // A chain must end in null here, for bounded cells too, so meeting a half-edge again
            // is a failure. Stopping at once also keeps a looped chain from hanging the test.
            if (!chain.insert(h).second || chain.size() > edges.size()) {
                return ::testing::AssertionFailure() << "the chain of site " << s << " loops";
            }
            if (previous && h->Previous() != previous) {
                return ::testing::AssertionFailure() << "previous link broken in the chain of site " << s;
            }
        }
        // Comparing sets finds both a half-edge that the chain misses and one that belongs to
        // another face.
        if (chain != byFace[sites[s].get()]) {
            return ::testing::AssertionFailure() << "the chain of site " << s << " has " << chain.size() << " of "
                                                 << byFace[sites[s].get()].size() << " half-edges";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VoronoiPropertyTest, RandomDiagramsMatchTheBruteForceReference) {
    int failures = 0;
    for (unsigned seed = 1; seed <= 2000; ++seed) {
        const ::testing::AssertionResult result = CheckDiagram(seed);
        // The counter rises only for a failed seed, and the first five are reported with their
        // message. The others still count towards the total checked below.
        if (!result && ++failures <= 5) ADD_FAILURE() << "seed " << seed << ": " << result.message();
    }
    EXPECT_EQ(failures, 0);
}

}  // namespace
