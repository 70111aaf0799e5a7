// The half-edge graph of a Voronoi diagram: the sites (VectorNode) and the half-edges that bound
// their cells. Plain records without locks: a graph is built and read on one thread.
#pragma once

#include <glm/glm.hpp>

namespace qv {

class HalfEdge;
class CircleEvent;

// One site. Its halfEdge, the first half-edge of its cell, belongs to the generator that built the
// diagram and stays valid until that generator builds again or is destroyed.
class VectorNode {
public:
    VectorNode(float x, float y) : position_(x, y) {}
    explicit VectorNode(glm::vec2 position) : position_(position) {}

    float x() const { return position_.x; }
    float y() const { return position_.y; }
    // As a 3-component vector with z = 0; setting it drops z.
    glm::vec3 position() const { return {position_.x, position_.y, 0.0f}; }
    void SetPosition(glm::vec3 position) { position_ = {position.x, position.y}; }

    HalfEdge* halfEdge = nullptr;

private:
    glm::vec2 position_;
};

// One side of an edge: the edge runs from the twin's target to this half-edge's target, along the
// cell of `face`. next and previous link the half-edges of one cell and may be null on open cells.
class HalfEdge {
public:
    explicit HalfEdge(VectorNode* face) : face_(face) {}

    HalfEdge* Next() const { return next_; }
    void SetNext(HalfEdge* next) { next_ = next; }
    HalfEdge* Previous() const { return previous_; }
    void SetPrevious(HalfEdge* previous) { previous_ = previous; }
    HalfEdge* Twin() const { return twin_; }
    void SetTwin(HalfEdge* twin) { twin_ = twin; }
    CircleEvent* GetTarget() const { return target_; }
    void SetTarget(CircleEvent* target) { target_ = target; }
    VectorNode* GetFace() const { return face_; }
    void SetFace(VectorNode* face) { face_ = face; }

private:
    HalfEdge* next_ = nullptr;
    HalfEdge* previous_ = nullptr;
    HalfEdge* twin_ = nullptr;
    CircleEvent* target_ = nullptr;
    VectorNode* face_;
};

}  // namespace qv
