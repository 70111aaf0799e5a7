// The generator's diagram against Boost.Polygon's Voronoi builder on the same sites: the pairs of
// sites that share an edge of positive length must be the same. Boost.Polygon takes 32-bit integer
// sites, so every case lies on a grid that floats hold exactly and is scaled to integers for it.
// Only edges shorter than the generator's vertex merge tolerance may be in one diagram and not in
// the other: the generator joins vertices that close into one.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tests/geometry/voronoi_test_sites.h"
#include "tests/support/LogCapture.h"

namespace {

using qv::CircleEvent;
using qv::HalfEdge;
using qv::VectorNode;
using qv::VoronoiGenerator;

// A site as the generator sees it and as the integer builder does: float = integer / scale.
struct Case {
    std::string name;
    std::vector<glm::ivec2> points;
    double scale = 1.0;
    glm::dvec2 offset{0.0, 0.0};  // added after scaling: the float site is offset + integer / scale
};

// An edge by its site pair (smaller index first), with its length (infinite for rays) and the
// size that the merge tolerance is relative to: the largest of 1, its first vertex's |x| and |y|
// and that vertex's distance from the sites.
struct Edge {
    std::pair<int, int> pair;
    double length;
    double scale;
    bool operator<(const Edge& other) const { return pair < other.pair; }
};
using EdgeLengths = std::vector<Edge>;

double Scale(glm::dvec2 vertex, glm::dvec2 site) {
    return std::max({1.0, std::fabs(vertex.x), std::fabs(vertex.y), glm::distance(vertex, site)});
}

std::pair<int, int> MakePair(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// Keeps the first of equal sites, so that both builders see one site per position.
std::vector<glm::ivec2> Distinct(std::vector<glm::ivec2> points) {
    std::set<std::pair<int, int>> seen;
    std::vector<glm::ivec2> out;
    for (glm::ivec2 p : points) {
        if (seen.insert({p.x, p.y}).second) out.push_back(p);
    }
    return out;
}

EdgeLengths Merge(EdgeLengths edges) {
    std::sort(edges.begin(), edges.end());
    EdgeLengths out;
    for (const Edge& e : edges) {
        if (!out.empty() && out.back().pair == e.pair) {
            if (e.length > out.back().length) out.back() = e;
        } else {
            out.push_back(e);
        }
    }
    return out;
}

EdgeLengths BoostEdges(const Case& c) {
    std::vector<boost::polygon::point_data<int>> points;
    for (glm::ivec2 p : c.points) points.emplace_back(p.x, p.y);
    boost::polygon::voronoi_diagram<double> diagram;
    boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);
    EdgeLengths edges;
    for (const auto& edge : diagram.edges()) {
        const int a = static_cast<int>(edge.cell()->source_index());
        const int b = static_cast<int>(edge.twin()->cell()->source_index());
        if (a > b) continue;  // each edge once
        double length = INFINITY, scale = 1.0;
        if (edge.is_finite()) {
            length = std::hypot(edge.vertex1()->x() - edge.vertex0()->x(), edge.vertex1()->y() - edge.vertex0()->y()) /
                     c.scale;
            const glm::dvec2 v = c.offset + glm::dvec2(edge.vertex0()->x(), edge.vertex0()->y()) / c.scale;
            scale = Scale(v, c.offset + glm::dvec2(c.points[a]) / c.scale);
        }
        edges.push_back({MakePair(a, b), length, scale});
    }
    return Merge(std::move(edges));
}

bool IsVertex(const CircleEvent* v) { return v && v->GetCenterLeafNode(); }

// The edges of the generator's graph, or a failure when the build says it failed.
::testing::AssertionResult GeneratorEdges(const Case& c, EdgeLengths& edges) {
    VoronoiGenerator::SiteList sites;
    for (glm::ivec2 p : c.points) {
        const double x = c.offset.x + p.x / c.scale, y = c.offset.y + p.y / c.scale;
        sites.push_back(std::make_shared<VectorNode>(static_cast<float>(x), static_cast<float>(y)));
        if (sites.back()->x() != x || sites.back()->y() != y) {
            return ::testing::AssertionFailure() << "site (" << x << ", " << y << ") is no float";
        }
    }
    std::unordered_map<const VectorNode*, int> index;
    for (size_t i = 0; i < sites.size(); ++i) index[sites[i].get()] = static_cast<int>(i);
    VoronoiGenerator g(sites);
    if (sites.size() != c.points.size()) return ::testing::AssertionFailure() << "a site was dropped as a duplicate";
    if (!g.CreateDiagram()) return ::testing::AssertionFailure() << "the build failed";
    const auto& halfEdges = g.GetEventTree().halfEdges;
    for (size_t i = 0; i + 1 < halfEdges.size(); i += 2) {
        const HalfEdge* h = halfEdges[i];
        const HalfEdge* twin = h->Twin();
        if (twin != halfEdges[i + 1] || twin->Twin() != h) {
            return ::testing::AssertionFailure() << "half-edge " << i << " is not twinned with the next";
        }
        const CircleEvent* a = h->GetTarget();
        const CircleEvent* b = twin->GetTarget();
        if (!a || !b) return ::testing::AssertionFailure() << "half-edge " << i << " has an open end";
        double length = INFINITY, scale = 1.0;
        if (IsVertex(a) && IsVertex(b)) {
            length = std::hypot(double(a->X()) - b->X(), double(a->Y()) - b->Y());
            scale = Scale({a->X(), a->Y()}, {h->GetFace()->x(), h->GetFace()->y()});
        }
        edges.push_back({MakePair(index.at(h->GetFace()), index.at(twin->GetFace())), length, scale});
    }
    edges = Merge(std::move(edges));
    return ::testing::AssertionSuccess();
}

// The longest edge the generator may join into one vertex: its ends are joined when they are
// apart by no more than the tolerance in x and in y.
double MergeLength(const Edge& e) { return std::sqrt(2.0) * VoronoiGenerator::kMergeTolerance * e.scale; }

::testing::AssertionResult SamePairs(const Case& c) {
    EdgeLengths ours;
    if (auto built = GeneratorEdges(c, ours); !built) return built;
    const EdgeLengths theirs = BoostEdges(c);
    auto site = [&](int i) { return c.offset + glm::dvec2(c.points[i]) / c.scale; };
    int missing = 0, extra = 0;
    std::ostringstream examples;
    auto compare = [&](const EdgeLengths& in, const EdgeLengths& other, int& count, const char* what) {
        for (const Edge& e : in) {
            if (std::binary_search(other.begin(), other.end(), e) || e.length <= MergeLength(e)) continue;
            const auto& pair = e.pair;
            if (++count <= 4) {
                examples << "\n  " << what << " (" << site(pair.first).x << ", " << site(pair.first).y << ") - ("
                         << site(pair.second).x << ", " << site(pair.second).y << "), edge length " << e.length;
            }
        }
    };
    compare(theirs, ours, missing, "missing");
    compare(ours, theirs, extra, "not neighbours");
    if (missing || extra) {
        return ::testing::AssertionFailure() << ours.size() << " pairs for " << theirs.size() << ": " << missing
                                             << " missing, " << extra << " not neighbours" << examples.str();
    }
    return ::testing::AssertionSuccess();
}

// ((2i + j mod 2) * step, rowStep * j): every site has six nearest neighbours, and the sites
// around each vertex lie on one circle.
std::vector<glm::ivec2> Hexagonal(int n, int step, int rowStep) {
    std::vector<glm::ivec2> out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) out.emplace_back((2 * i + j % 2) * step, rowStep * j);
    return out;
}

std::vector<glm::ivec2> Square(int n, int step, glm::ivec2 origin = {0, 0}) {
    std::vector<glm::ivec2> out;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) out.push_back(origin + glm::ivec2(i * step, j * step));
    return out;
}

std::vector<glm::ivec2> Random(unsigned seed, int count, glm::ivec2 lo, glm::ivec2 hi) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(lo.x, hi.x - 1), y(lo.y, hi.y - 1);
    std::vector<glm::ivec2> out(count);
    for (glm::ivec2& p : out) p = {x(random), y(random)};
    return Distinct(std::move(out));
}

// Every integer point on the circle of radius √r2 around `centre`.
std::vector<glm::ivec2> Cocircular(int r2, glm::ivec2 centre) {
    std::vector<glm::ivec2> out;
    const int r = static_cast<int>(std::sqrt(r2));
    for (int x = -r; x <= r; ++x)
        for (int y = -r; y <= r; ++y)
            if (x * x + y * y == r2) out.push_back(centre + glm::ivec2(x, y));
    return out;
}

std::vector<glm::ivec2> Line(int n, glm::ivec2 from, glm::ivec2 step) {
    std::vector<glm::ivec2> out;
    for (int i = 0; i < n; ++i) out.push_back(from + i * step);
    return out;
}

template <class... Parts>
std::vector<glm::ivec2> Join(Parts... parts) {
    std::vector<glm::ivec2> out;
    (out.insert(out.end(), parts.begin(), parts.end()), ...);
    return Distinct(std::move(out));
}

void ExpectSamePairs(const std::vector<Case>& cases) {
    engine::Debug::SetConsoleEnabled(false);
    for (const Case& c : cases) {
        qvtest::LogCapture log;
        EXPECT_TRUE(SamePairs(c)) << c.name;
        EXPECT_FALSE(log.Contains("[Voronoi]")) << c.name;
    }
    engine::Debug::SetConsoleEnabled(true);
}

TEST(VoronoiBoostComparisonTest, Lattices) {
    ExpectSamePairs({
        {"the hexagonal lattice of 100 sites", Hexagonal(10, 100, 175)},
        {"the hexagonal lattice scaled by 0.1", Hexagonal(10, 100, 175), 10.0},
        {"the hexagonal lattice shifted by (-950, -787.5)", Hexagonal(10, 200, 350), 2.0, {-950.0, -787.5}},
        {"the 40 x 40 hexagonal lattice at spacing (2, 1.75)", Hexagonal(40, 4, 7), 4.0},
        {"a hexagonal lattice near the domain's edge", Hexagonal(12, 25, 43), 1.0, {1400.0, -2040.0}},
        {"a 30 x 30 square lattice", Square(30, 1)},
        {"a 30 x 30 square lattice of spacing 70 around the origin", Square(30, 70, {-1015, -1015})},
        {"a 20 x 20 square lattice of spacing 1/8 near (2000, 2000)", Square(20, 1), 8.0, {2000.0, 2000.0}},
    });
}

TEST(VoronoiBoostComparisonTest, SmallSquaresAcrossTheDomain) {
    std::vector<Case> cases;
    for (unsigned seed : {1u, 2u}) {
        const auto points = Random(seed, 300, {0, 0}, {8 * 256, 8 * 256});
        for (glm::dvec2 offset : {glm::dvec2(0, 0), glm::dvec2(64, 64), glm::dvec2(256, 256), glm::dvec2(1024, 1024),
                                  glm::dvec2(2040, 2040), glm::dvec2(-2048, -2048), glm::dvec2(2040, -2048)}) {
            std::ostringstream name;
            name << "300 sites of seed " << seed << " in an 8 x 8 square at (" << offset.x << ", " << offset.y << ")";
            cases.push_back({name.str(), points, 256.0, offset});
        }
    }
    ExpectSamePairs(cases);
}

// One test per kind of site, so that the large builds run side by side.
TEST(VoronoiBoostComparisonTest, ManyRandomIntegerSites) {
    ExpectSamePairs({
        {"20,000 integer sites", Random(11, 20000, {-1000, -1000}, {1000, 1000})},
        {"100,000 integer sites", Random(13, 100000, {-1000, -1000}, {1000, 1000})},
    });
}

TEST(VoronoiBoostComparisonTest, ManyRandomSitesOnAFineGrid) {
    ExpectSamePairs({
        {"20,000 sites on a 1/256 grid", Random(12, 20000, {-256000, -256000}, {256000, 256000}), 256.0},
        {"100,000 sites on a 1/256 grid", Random(14, 100000, {-256000, -256000}, {256000, 256000}), 256.0},
    });
}

// The finest grid that floats hold exactly across [-1000, 1000): sites as varied as random floats.
TEST(VoronoiBoostComparisonTest, ManyRandomSitesOnTheFloatsGrid) {
    ExpectSamePairs({
        {"100,000 sites on a 1/16384 grid", Random(15, 100000, {-16384000, -16384000}, {16384000, 16384000}), 16384.0},
    });
}

TEST(VoronoiBoostComparisonTest, ClustersCollinearAndCocircularSites) {
    const glm::dvec2 corner(2047.0, 2047.0);
    ExpectSamePairs({
        {"a dense cluster in the domain's last unit square", Random(21, 2000, {0, 0}, {256, 256}), 256.0, corner},
        {"a dense cluster at the domain's lower corner",
         Random(22, 2000, {0, 0}, {256, 256}),
         256.0,
         {-2048.0, -2048.0}},
        {"a cluster at a corner with sites across the domain",
         Join(Random(23, 1000, {0, 0}, {256, 256}),
              Random(24, 200, {-2047 * 256 - 256 * 2047, -2047 * 256 - 256 * 2047}, {-256, -256})),
         256.0, corner},
        {"sites on a horizontal line", Line(50, {-25, 3}, {1, 0})},
        {"sites on a vertical line", Line(50, {3, -25}, {0, 1})},
        {"sites on a diagonal", Line(50, {-1000, -1000}, {40, 40})},
        {"sites on a line of slope 1/3", Line(60, {-1800, -600}, {60, 20})},
        {"two parallel lines", Join(Line(40, {0, 0}, {7, 0}), Line(40, {3, 11}, {7, 0}))},
        {"12 integer points on a circle of radius 5", Cocircular(25, {0, 0})},
        {"the integer points of a circle of radius 65, with its centre",
         Join(Cocircular(4225, {0, 0}), std::vector<glm::ivec2>{{0, 0}})},
        {"the integer points of a circle of radius 65 near the domain's corner", Cocircular(4225, {1950, 1950})},
        {"concentric circles of radius 5, 25 and 65",
         Join(Cocircular(25, {0, 0}), Cocircular(625, {0, 0}), Cocircular(4225, {0, 0}))},
    });
}

}  // namespace
