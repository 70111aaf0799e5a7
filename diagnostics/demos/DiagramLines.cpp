/*
 * Makes random spline control points, draws a Voronoi diagram as debug lines and turns floats into
 * text. Draw and EdgeCount both read the half-edge list held by the generator, so they describe
 * the diagram it holds at the time of the call.
 */
#include "diagnostics/demos/DiagramLines.h"

#include <charconv>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/graphics/DebugLines.h"
#include "geometry/VoronoiGenerator.h"
#include "render/BezierCurve.h"

namespace qv {

float DiagramLines::RandomCoordinate() { return static_cast<float>(engine::Random::Range(-50, 50)); }

std::shared_ptr<MySplineVector> DiagramLines::RandomPoint() {
    // Separate statements fix the order of the draws; as arguments of one call their order would
    // be unspecified.
    float x = RandomCoordinate();
    float y = RandomCoordinate();
    float z = RandomCoordinate();
    return std::make_shared<MySplineVector>(x, y, z);
}

std::shared_ptr<MySplineVector> DiagramLines::RandomFlatPoint() {
    float x = RandomCoordinate();
    float y = RandomCoordinate();
    return std::make_shared<MySplineVector>(x, y, 0.0f);
}

// An edge between two walked cells is drawn and counted twice, once from each side.
int DiagramLines::Draw(VoronoiGenerator& generator, const engine::Color& color) {
    const std::size_t limit = generator.GetEventTree().halfEdges.size();
    int drawn = 0;
    for (const auto& site : generator.GetNodes()) {
        if (!site) continue;
        HalfEdge* first = site->halfEdge;
        HalfEdge* edge = first;
        for (std::size_t steps = 0; edge && steps < limit; ++steps) {
            HalfEdge* twin = edge->Twin();
            if (!twin || !edge->GetTarget() || !twin->GetTarget()) break;
            const CircleEvent* from = twin->GetTarget();
            const CircleEvent* to = edge->GetTarget();
            engine::DebugLines::DrawLine({from->X(), from->Y(), 0.0f}, {to->X(), to->Y(), 0.0f}, color);
            ++drawn;
            edge = edge->Next();
            // Tested after the advance, since edge equals first at the start of the walk.
            if (edge == first) break;
        }
    }
    return drawn;
}

int DiagramLines::EdgeCount(const VoronoiGenerator& generator) {
    return static_cast<int>(generator.GetEventTree().halfEdges.size() / 2);
}

std::string DiagramLines::FormatFloat(float value) {
    // Handled before to_chars, which would spell these values "nan" and "inf".
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    return std::string(buffer, end);
}

}  // namespace qv
