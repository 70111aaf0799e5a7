// NavMeshPath: a path planned over the navigation mesh without moving anything: its corners
// from the start to the reachable end, and whether it reaches the target. Main thread only.
#pragma once

#include <algorithm>
#include <glm/glm.hpp>
#include <span>
#include <vector>

namespace engine {

enum class NavMeshPathStatus : int { PathComplete = 0, PathPartial = 1, PathInvalid = 2 };

class NavMeshPath {
public:
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
    const std::vector<glm::vec3>& corners() const { return corners_; }
    // Copies as many corners as the buffer holds; returns how many were copied.
    int GetCornersNonAlloc(std::span<glm::vec3> buffer) const {
        size_t n = std::min(buffer.size(), corners_.size());
        std::copy_n(corners_.begin(), n, buffer.begin());
        return static_cast<int>(n);
    }
    void ClearCorners() {
        corners_.clear();
        status = NavMeshPathStatus::PathInvalid;
    }

private:
    friend class NavMeshAgent;
    std::vector<glm::vec3> corners_;
};

}  // namespace engine
