// Helpers shared by the Voronoi suites: site lists from coordinates and vertex lookups.
#pragma once

#include <cmath>
#include <glm/glm.hpp>
#include <initializer_list>
#include <memory>
#include <vector>

#include "geometry/VoronoiGenerator.h"

namespace qvtest {

inline qv::VoronoiGenerator::SiteList MakeSites(std::initializer_list<glm::vec2> points) {
    qv::VoronoiGenerator::SiteList sites;
    for (glm::vec2 p : points) sites.push_back(std::make_shared<qv::VectorNode>(p));
    return sites;
}

inline bool At(const qv::CircleEvent* v, float x, float y, float tolerance = 1e-4f) {
    return v && std::fabs(v->X() - x) <= tolerance && std::fabs(v->Y() - y) <= tolerance;
}

// The processed circle events: the vertices made from three arcs.
inline std::vector<const qv::CircleEvent*> Vertices(const qv::VoronoiGenerator& g) {
    std::vector<const qv::CircleEvent*> out;
    for (const qv::CircleEvent* e : g.GetAllCircleEvents()) {
        if (e->GetCenterLeafNode()) out.push_back(e);
    }
    return out;
}

}  // namespace qvtest
