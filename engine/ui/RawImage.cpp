/*
 * Draws a texture as one quad whose corners come from the pixel-adjusted rectangle and whose
 * texture coordinates come from the uv rectangle. The setters store a value and mark what depends
 * on it as dirty; OnPopulateMesh then builds the quad from the stored state.
 */
#include "engine/ui/RawImage.h"

#include "engine/assets/Texture2D.h"
#include "engine/core/Serialization.h"
#include "engine/graphics/RenderTexture.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Gives (0, 0) for a null asset or one of another type, which SetNativeSize treats as nothing to
// size to.
glm::vec2 TextureSize(const std::shared_ptr<Asset>& t) {
    if (auto* tex = dynamic_cast<Texture2D*>(t.get())) return {tex->width(), tex->height()};
    if (auto* rt = dynamic_cast<RenderTexture*>(t.get())) return {rt->width, rt->height};
    return {0, 0};
}
}  // namespace

void RawImage::SetTexture(std::shared_ptr<Asset> t) {
    if (texture_ == t) return;
    texture_ = std::move(t);
    SetVerticesDirty();
    // A new texture affects the material as well as the mesh, whereas a new uv rectangle changes
    // vertices alone.
    SetMaterialDirty();
}

void RawImage::SetUVRect(const Rect& r) {
    if (uvRect_ == r) return;
    uvRect_ = r;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    glm::vec2 size = TextureSize(texture_);
    if (!rt || size == glm::vec2(0.0f)) return;
    // Collapsing the anchors to one point removes the parent's share of the size, so the size
    // delta becomes the full size. A 256x128 texture with a uv rectangle 0.5 wide and 1 high gives
    // 128x128.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({size.x * uvRect_.width, size.y * uvRect_.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    Rect r = GetPixelAdjustedRect();
    // Holds minimum and maximum edges (x, y, then z, w), unlike the stored form of x, y, width and
    // height.
    glm::vec4 uv(uvRect_.xMin(), uvRect_.yMin(), uvRect_.xMax(), uvRect_.yMax());
    vh.AddVert(glm::vec3(r.xMin(), r.yMin(), 0), color_, glm::vec4(uv.x, uv.y, 0, 0));
    vh.AddVert(glm::vec3(r.xMin(), r.yMax(), 0), color_, glm::vec4(uv.x, uv.w, 0, 0));
    vh.AddVert(glm::vec3(r.xMax(), r.yMax(), 0), color_, glm::vec4(uv.z, uv.w, 0, 0));
    vh.AddVert(glm::vec3(r.xMax(), r.yMin(), 0), color_, glm::vec4(uv.z, uv.y, 0, 0));
    // The two triangles share the diagonal from vertex 0 to vertex 2 and wind the same way.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void RawImage::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    MaskableGraphic::Serialize(out, w);
    if (texture_) out["texture"] = w.WriteAsset(texture_);
    out["uvRect"] = {uvRect_.x, uvRect_.y, uvRect_.width, uvRect_.height};
}

void RawImage::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    MaskableGraphic::Deserialize(in, r);
    // A missing key leaves the current texture in place, matching Serialize, which omits the key
    // when there is none.
    if (in.contains("texture")) texture_ = r.ReadAsset<Asset>(in, "texture");
    glm::vec4 uv = r.ReadVec4(in, "uvRect", glm::vec4(uvRect_.x, uvRect_.y, uvRect_.width, uvRect_.height));
    uvRect_ = Rect(uv.x, uv.y, uv.z, uv.w);
}

}  // namespace engine
