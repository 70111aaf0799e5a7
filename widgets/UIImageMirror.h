// UIImageMirror: a mesh modifier for a simple image whose picture is symmetric, so the artist
// draws only one half or one quarter. On each mesh rebuild it squeezes the image's quad into the
// left half (Horizontal), the bottom half (Vertical) or the bottom-left quarter (Quater) of the
// drawing rectangle and appends mirrored copies of the edge vertices that fill the rest; the
// copies keep every attribute of the vertex they copy, so the mirrored parts show the drawn part
// flipped. Other image types and other graphics are left alone. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

namespace engine {
class RectTransform;
}

namespace qv {

enum class MirrorDir : int32_t { Horizontal = 0, Vertical = 1, Quater = 2 };

class UIImageMirror : public engine::Component, public engine::IMeshModifier {
public:
    std::string TypeName() const override { return "UIImageMirror"; }

    MirrorDir _direction = MirrorDir::Horizontal;

    // The rectangle of this object, looked up once.
    engine::RectTransform* RectTrans();

    void ModifyMesh(engine::VertexHelper& vh) override;
    // Sizes the rectangle to the sprite's native size, doubled along the mirrored axes.
    void SetNativeSize();

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }

private:
    void MarkDirty();

    engine::RectTransform* rectTrans_ = nullptr;
    bool rectLooked_ = false;
};

}  // namespace qv
