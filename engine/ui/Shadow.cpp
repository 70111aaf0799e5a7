#include "engine/ui/Shadow.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

void Shadow::SetEffectColor(const Color& c) {
    effectColor_ = c;
    MarkDirty();
}

void Shadow::SetEffectDistance(glm::vec2 d) {
    // Copies are kept within 600 units of the graphic on each axis.
    effectDistance_ = glm::clamp(d, glm::vec2(-600.0f), glm::vec2(600.0f));
    MarkDirty();
}

void Shadow::SetUseGraphicAlpha(bool v) {
    useGraphicAlpha_ = v;
    MarkDirty();
}

void Shadow::MarkDirty() {
    if (!gameObject()) return;
    if (Graphic* g = gameObject()->GetComponent<Graphic>()) g->SetVerticesDirty();
}

void Shadow::ApplyCopies(VertexHelper& vh, std::span<const glm::vec2> offsets) const {
    const std::vector<UIVertex> verts = vh.vertices();
    const std::vector<int> indices = vh.indices();
    if (verts.empty()) return;
    VertexHelper out;
    const int n = static_cast<int>(verts.size());
    int base = 0;
    auto append = [&](const glm::vec2* offset) {
        for (UIVertex v : verts) {
            if (offset) {
                v.position.x += offset->x;
                v.position.y += offset->y;
                const float alpha = useGraphicAlpha_ ? effectColor_.a * v.color.a : effectColor_.a;
                v.color = Color(effectColor_.r, effectColor_.g, effectColor_.b, alpha);
            }
            out.AddVert(v);
        }
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
            out.AddTriangle(base + indices[i], base + indices[i + 1], base + indices[i + 2]);
        base += n;
    };
    for (const glm::vec2& o : offsets) append(&o);
    append(nullptr);
    vh = std::move(out);
}

void Shadow::ModifyMesh(VertexHelper& vh) {
    const glm::vec2 offsets[] = {effectDistance_};
    ApplyCopies(vh, offsets);
}

void Outline::ModifyMesh(VertexHelper& vh) {
    const glm::vec2 d = effectDistance();
    const glm::vec2 offsets[] = {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
    ApplyCopies(vh, offsets);
}

void Shadow::Serialize(nlohmann::json& out, SerializeWriter&) const {
    out["effectColor"] = {effectColor_.r, effectColor_.g, effectColor_.b, effectColor_.a};
    out["effectDistance"] = {effectDistance_.x, effectDistance_.y};
    out["useGraphicAlpha"] = useGraphicAlpha_;
}

void Shadow::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    const glm::vec4 c = r.ReadVec4(in, "effectColor", {effectColor_.r, effectColor_.g, effectColor_.b, effectColor_.a});
    effectColor_ = Color(c.x, c.y, c.z, c.w);
    SetEffectDistance(r.ReadVec2(in, "effectDistance", effectDistance_));
    useGraphicAlpha_ = r.Read(in, "useGraphicAlpha", useGraphicAlpha_);
}

}  // namespace engine
