// RawImage: a maskable graphic that shows a texture (a Texture2D or a render texture) over its
// rectangle with a uv rectangle. Main thread only.
#pragma once

#include <memory>

#include "engine/core/Rect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public MaskableGraphic {
public:
    std::string TypeName() const override { return "RawImage"; }

    const std::shared_ptr<Asset>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Asset> t);
    const Rect& uvRect() const { return uvRect_; }
    void SetUVRect(const Rect& r);
    // Sizes the rectangle to the texture's pixel size times the uv rectangle.
    void SetNativeSize();
    std::shared_ptr<Asset> mainTexture() const override { return texture_ ? texture_ : Graphic::mainTexture(); }

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    std::shared_ptr<Asset> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

}  // namespace engine
