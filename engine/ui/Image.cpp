/*
 * Builds the one quad that shows a sprite, and derives from the same sprite the preferred size and
 * the per-pixel hit test. OnPopulateMesh fits the rectangle to the sprite's aspect, finds its
 * texture coordinates and then cuts both for a fill. Setters that can change the sprite's size
 * mark everything dirty, while a fill change marks only the vertices. The sprite used throughout
 * is the active one, so an override affects size, texture and hits alike.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/assets/Texture2D.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

void Image::SetSprite(std::shared_ptr<Sprite> s) {
    if (sprite_ == s) return;
    sprite_ = std::move(s);
    SetAllDirty();
}

void Image::SetOverrideSprite(std::shared_ptr<Sprite> s) {
    if (overrideSprite_ == s) return;
    overrideSprite_ = std::move(s);
    SetAllDirty();
}

// Clamping comes before the comparison, so setting 1.5 on a full image changes nothing and causes
// no rebuild.
void Image::SetFillAmount(float amount) {
    float clamped = std::clamp(amount, 0.0f, 1.0f);
    if (clamped == fillAmount_) return;
    fillAmount_ = clamped;
    SetVerticesDirty();
}

// A sprite with 200 pixels per unit on a canvas with reference 100 gives 2, so 64 sprite pixels
// take 32 canvas units. A missing sprite or canvas counts as 100, and a reference of zero or less
// is replaced to keep the division valid.
float Image::pixelsPerUnit() const {
    float spritePpu = activeSprite() ? activeSprite()->pixelsPerUnit() : 100.0f;
    Canvas* c = canvas();
    float reference = c ? c->referencePixelsPerUnit : 100.0f;
    if (reference <= 0) reference = 100.0f;
    return spritePpu / reference * pixelsPerUnitMultiplier;
}

float Image::preferredWidth() const {
    if (!activeSprite()) return 0;
    float ppu = pixelsPerUnit();
    // The multiplier can bring the ratio to zero or below; the preferred size is then 0.
    return ppu > 0 ? activeSprite()->rect().width / ppu : 0;
}

float Image::preferredHeight() const {
    if (!activeSprite()) return 0;
    float ppu = pixelsPerUnit();
    return ppu > 0 ? activeSprite()->rect().height / ppu : 0;
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!activeSprite() || !rt) return;
    // The anchors are brought together first, so that the size delta is the whole size and not an
    // addition to a stretched span.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({preferredWidth(), preferredHeight()});
    SetAllDirty();
}

// A threshold of 0 or less accepts the hit without reading the texture; above 1 no alpha could
// reach it. A missing sprite or texture accepts as well.
bool Image::IsRaycastLocationValid(glm::vec2 p, Camera* cam) {
    if (alphaHitTestMinimumThreshold <= 0) return true;
    if (alphaHitTestMinimumThreshold > 1) return false;
    const auto& s = activeSprite();
    if (!s || !s->texture()) return true;
    glm::vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), p, cam, local)) return false;
    Rect r = GetPixelAdjustedRect();
    glm::vec2 n = r.PointToNormalized(local);
    const Rect& sr = s->rect();
    // Maps the point to a pixel in the sprite's part of the texture: with sr.x 64, width 32 and
    // n.x 0.5, 64 + 15.5 truncates to 79. Using width - 1 keeps n.x = 1 on the last column, 95.
    // The clamp matters because negative ray-cast padding admits points outside the rectangle.
    int x = static_cast<int>(sr.x + std::clamp(n.x, 0.0f, 1.0f) * (sr.width - 1));
    int y = static_cast<int>(sr.y + std::clamp(n.y, 0.0f, 1.0f) * (sr.height - 1));
    return s->texture()->GetPixel(x, y).a >= alphaHitTestMinimumThreshold;
}

std::shared_ptr<Asset> Image::mainTexture() const {
    const auto& s = activeSprite();
    if (s && s->texture()) return s->texture();
    return Graphic::mainTexture();
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const auto& s = activeSprite();
    if (!s) {
        Graphic::OnPopulateMesh(vh);
        return;
    }
    Rect r = GetPixelAdjustedRect();
    // Both heights are divisors below, directly or through the ratio, hence the checks.
    if (preserveAspect && s->rect().height > 0 && r.height > 0) {
        float spriteRatio = s->rect().width / s->rect().height;
        float rectRatio = r.width / r.height;
        glm::vec2 pivot = rectTransform()->pivot();
        // A sprite wider than the rectangle keeps the width and loses height. At 200x100 in a
        // 100x100 rectangle, h is 50 and a pivot of 0.5 moves the bottom up by 25, so the spare
        // space is shared out by the pivot.
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    glm::vec4 uv(0, 0, 1, 1);
    if (const auto& tex = s->texture(); tex && tex->width() > 0 && tex->height() > 0) {
        const Rect& sr = s->rect();
        // A sprite 32 pixels wide at x 64 in a 256 pixel texture spans u from 0.25 to 0.375.
        uv = {sr.x / tex->width(), sr.y / tex->height(), sr.xMax() / tex->width(), sr.yMax() / tex->height()};
    }
    glm::vec4 pos(r.xMin(), r.yMin(), r.xMax(), r.yMax());
    if (type == Type::Filled) {
        if (fillAmount_ <= 0) return;
        if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
            // pos and uv both hold min x, min y, max x, max y, so a and a + 2 are the two ends of
            // the fill axis.
            int a = fillMethod == FillMethod::Horizontal ? 0 : 1;
            // Position and texture coordinate shrink by the same share, which crops the sprite
            // instead of squeezing it. From 0 to 200 at 0.25 with origin 1, the quad keeps 150 to
            // 200 and the last quarter of the uv range.
            float len = (pos[a + 2] - pos[a]) * fillAmount_, uvLen = (uv[a + 2] - uv[a]) * fillAmount_;
            if (fillOrigin == 1) {
                pos[a] = pos[a + 2] - len;
                uv[a] = uv[a + 2] - uvLen;
            } else {
                pos[a + 2] = pos[a] + len;
                uv[a + 2] = uv[a] + uvLen;
            }
        } else if (fillAmount_ < 1) {
            // Radial fills are kept as state; partial ones draw nothing in this headless engine.
            return;
        }
    }
    Color c = color_;
    int start = vh.currentVertCount();
    // Corners run bottom left, top left, top right, bottom right; the two triangles share the
    // diagonal from the first to the third.
    vh.AddVert(glm::vec3(pos.x, pos.y, 0), c, glm::vec4(uv.x, uv.y, 0, 0));
    vh.AddVert(glm::vec3(pos.x, pos.w, 0), c, glm::vec4(uv.x, uv.w, 0, 0));
    vh.AddVert(glm::vec3(pos.z, pos.w, 0), c, glm::vec4(uv.z, uv.w, 0, 0));
    vh.AddVert(glm::vec3(pos.z, pos.y, 0), c, glm::vec4(uv.z, uv.y, 0, 0));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

// The override sprite is not written, so it does not survive saving.
void Image::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    MaskableGraphic::Serialize(out, w);
    if (sprite_) out["sprite"] = w.WriteAsset(sprite_);
    out["type"] = static_cast<int>(type);
    out["preserveAspect"] = preserveAspect;
    out["fillCenter"] = fillCenter;
    out["fillMethod"] = static_cast<int>(fillMethod);
    out["fillAmount"] = fillAmount_;
    out["fillClockwise"] = fillClockwise;
    out["fillOrigin"] = fillOrigin;
    out["pixelsPerUnitMultiplier"] = pixelsPerUnitMultiplier;
    out["alphaHitTestMinimumThreshold"] = alphaHitTestMinimumThreshold;
}

void Image::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    MaskableGraphic::Deserialize(in, r);
    if (in.contains("sprite")) sprite_ = r.ReadAsset<Sprite>(in, "sprite");
    type = static_cast<Type>(r.Read(in, "type", static_cast<int>(type)));
    preserveAspect = r.Read(in, "preserveAspect", preserveAspect);
    fillCenter = r.Read(in, "fillCenter", fillCenter);
    fillMethod = static_cast<FillMethod>(r.Read(in, "fillMethod", static_cast<int>(fillMethod)));
    // Clamped here because loading bypasses SetFillAmount.
    fillAmount_ = std::clamp(r.Read(in, "fillAmount", fillAmount_), 0.0f, 1.0f);
    fillClockwise = r.Read(in, "fillClockwise", fillClockwise);
    fillOrigin = r.Read(in, "fillOrigin", fillOrigin);
    pixelsPerUnitMultiplier = r.Read(in, "pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
    alphaHitTestMinimumThreshold = r.Read(in, "alphaHitTestMinimumThreshold", alphaHitTestMinimumThreshold);
}

}  // namespace engine
