// SplineVector: a control point of the curve walkers, read through Position each time it is used.
// Implementations decide who may move them; the walkers only read.
#pragma once

#include <glm/glm.hpp>

namespace qv {

class SplineVector {
public:
    virtual ~SplineVector() = default;
    virtual glm::vec3 Position() const = 0;
};

}  // namespace qv
