// UI meshes as state: UIVertex, the Mesh a graphic produces, and VertexHelper, the builder a
// graphic fills in OnPopulateMesh (vertices, triangles, quads). Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/graphics/Color.h"

namespace engine {

struct UIVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0, 0, -1};
    glm::vec4 tangent{1, 0, 0, -1};
    Color color{1, 1, 1, 1};
    glm::vec4 uv0{0.0f};
    glm::vec4 uv1{0.0f};
    glm::vec4 uv2{0.0f};
    glm::vec4 uv3{0.0f};
};

struct UIMesh {
    std::vector<UIVertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
};

class VertexHelper {
public:
    VertexHelper() = default;
    explicit VertexHelper(const UIMesh& m) : verts_(m.vertices), indices_(m.indices) {}

    void Clear() {
        verts_.clear();
        indices_.clear();
    }
    // Room for `quads` more quads, so a mesh built quad by quad grows its buffers once.
    void ReserveQuads(size_t quads) {
        verts_.reserve(verts_.size() + 4 * quads);
        indices_.reserve(indices_.size() + 6 * quads);
    }
    int currentVertCount() const { return static_cast<int>(verts_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }

    void AddVert(const UIVertex& v) { verts_.push_back(v); }
    void AddVert(glm::vec3 position, Color color, glm::vec4 uv0) {
        UIVertex v;
        v.position = position;
        v.color = color;
        v.uv0 = uv0;
        verts_.push_back(v);
    }
    void AddTriangle(int a, int b, int c) { indices_.insert(indices_.end(), {a, b, c}); }
    // Four vertices (clockwise from bottom-left or as given) as two triangles 0-1-2, 2-3-0.
    void AddUIVertexQuad(const UIVertex (&quad)[4]) {
        int start = currentVertCount();
        for (const auto& v : quad) AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    void PopulateUIVertex(UIVertex& v, int i) const { v = verts_.at(i); }
    void SetUIVertex(const UIVertex& v, int i) { verts_.at(i) = v; }
    void FillMesh(UIMesh& mesh) const {
        mesh.vertices = verts_;
        mesh.indices = indices_;
    }
    const std::vector<UIVertex>& vertices() const { return verts_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> verts_;
    std::vector<int> indices_;
};

}  // namespace engine
