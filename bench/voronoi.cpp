// The Voronoi sweep over 100,000 random float sites in [−1000, 1000)², rebuilt on one generator
// as the scenes do every frame, beside Boost.Polygon's builder on the same sites scaled by 1000 and
// rounded to integers (its only input type), its diagram cleared each round. Both report their
// vertex count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <boost/polygon/voronoi.hpp>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/VoronoiGenerator.h"

namespace {

constexpr int kSites = 100000;
// Every seed builds (1 to 12 were tried). The vertex counts differ from Boost.Polygon's by a few:
// the generator joins vertices closer than its merge tolerance into one, and Boost.Polygon sees
// the sites rounded to a thousandth.
constexpr unsigned kSeed = 1;

std::vector<glm::vec2> RandomSites() {
    std::mt19937 random(kSeed);
    std::uniform_real_distribution<float> coordinate(-1000.0f, 1000.0f);
    std::vector<glm::vec2> points(kSites);
    for (glm::vec2& p : points) p = {coordinate(random), coordinate(random)};
    return points;
}

// The machine is shared: with --benchmark_repetitions, the best run is the one least disturbed.
double Best(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

size_t Vertices(const qv::VoronoiGenerator& g) {
    size_t count = 0;
    for (const qv::CircleEvent* e : g.GetAllCircleEvents()) count += e->GetCenterLeafNode() != nullptr;
    return count;
}

void BM_VoronoiRebuild(benchmark::State& state) {
    qv::VoronoiGenerator::SiteList sites;
    for (glm::vec2 p : RandomSites()) sites.push_back(std::make_shared<qv::VectorNode>(p));
    qv::VoronoiGenerator generator(sites);
    if (!generator.CreateDiagram()) {
        state.SkipWithError("the build stopped");
        return;
    }
    for (auto _ : state) {
        bool built = generator.Rebuild();
        benchmark::DoNotOptimize(built);
    }
    state.counters["vertices"] = static_cast<double>(Vertices(generator));
}
BENCHMARK(BM_VoronoiRebuild)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

void BM_BoostPolygonVoronoi(benchmark::State& state) {
    std::vector<boost::polygon::point_data<int>> points;
    for (glm::vec2 p : RandomSites()) {
        points.emplace_back(static_cast<int>(std::lround(p.x * 1000.0)), static_cast<int>(std::lround(p.y * 1000.0)));
    }
    boost::polygon::voronoi_diagram<double> diagram;
    for (auto _ : state) {
        diagram.clear();
        boost::polygon::construct_voronoi(points.begin(), points.end(), &diagram);
        benchmark::DoNotOptimize(diagram.num_vertices());
    }
    state.counters["vertices"] = static_cast<double>(diagram.num_vertices());
}
BENCHMARK(BM_BoostPolygonVoronoi)->Unit(benchmark::kMillisecond)->ComputeStatistics("best", Best);

}  // namespace

BENCHMARK_MAIN();
