// Mesh effects on the graphic of the same object. Shadow draws one copy of the mesh shifted by
// `effectDistance` in `effectColor` beneath it; Outline draws four copies, shifted by (±x, ±y).
// The copies go first in the vertex and index lists so the graphic's own mesh is drawn on top;
// with `useGraphicAlpha` a copy's alpha is the effect alpha times the vertex's. Enabling,
// disabling or changing a setting marks the graphic's mesh for rebuilding. Main thread only.
#pragma once

#include <glm/vec2.hpp>
#include <span>

#include "engine/core/Component.h"
#include "engine/graphics/Color.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Shadow : public Component, public IMeshModifier {
public:
    std::string TypeName() const override { return "Shadow"; }

    const Color& effectColor() const { return effectColor_; }
    void SetEffectColor(const Color& c);
    glm::vec2 effectDistance() const { return effectDistance_; }
    void SetEffectDistance(glm::vec2 d);
    bool useGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool v);

    void ModifyMesh(VertexHelper& vh) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }
    // Puts one shifted copy of the mesh per offset before it.
    void ApplyCopies(VertexHelper& vh, std::span<const glm::vec2> offsets) const;
    void MarkDirty();

private:
    Color effectColor_{0, 0, 0, 0.5f};
    glm::vec2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

class Outline : public Shadow {
public:
    std::string TypeName() const override { return "Outline"; }
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
