// Helpers of the curve and Voronoi demonstration scenes: random control points for the spline
// walkers and the debug drawing of a Voronoi diagram's half-edge cycles. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/graphics/Color.h"

namespace qv {

class MySplineVector;
class VoronoiGenerator;

class DiagramLines {
public:
    static constexpr engine::Color kCyan{0.0f, 1.0f, 1.0f, 1.0f};

    // A whole number drawn uniformly from -50 to 49, as a float.
    static float RandomCoordinate();
    // x, y and z drawn in that order.
    static std::shared_ptr<MySplineVector> RandomPoint();
    // x and y drawn in that order, z = 0.
    static std::shared_ptr<MySplineVector> RandomFlatPoint();

    // For every site, the walk around its cell from the site's first half-edge: one one-frame line
    // per half-edge from its twin's target to its own target (z = 0). A walk ends back at its
    // first half-edge, at a half-edge without a next one, at a missing twin or target, and after
    // as many steps as the diagram has half-edges (a damaged graph cannot loop forever).
    // Returns the number of lines drawn.
    static int Draw(VoronoiGenerator& generator, const engine::Color& color = kCyan);
    // The edges of the last build (each edge is two half-edges).
    static int EdgeCount(const VoronoiGenerator& generator);

    // The shortest text that reads back as the same float ("1.5", "0.1", "15").
    static std::string FormatFloat(float value);
};

}  // namespace qv
