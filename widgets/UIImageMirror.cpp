/*
 * Works in two separate passes that share only `_direction`. Switching the component on or off
 * marks the graphic's vertices dirty, and the next mesh rebuild calls ModifyMesh, which edits the
 * vertex helper in place: existing vertices are moved first, then reflected ones are added and
 * joined to them. SetNativeSize runs on request and changes the rectangle, not the mesh, before
 * asking for a rebuild.
 */
#include "widgets/UIImageMirror.h"

#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace qv {

namespace {

// Axis 0 is x, axis 1 is y.
engine::UIVertex MirroredCopy(const engine::VertexHelper& vh, int index, int axis, glm::vec2 m) {
    // Reads the vertex as the helper holds it now, so copies must be made after the squeeze.
    engine::UIVertex v;
    vh.PopulateUIVertex(v, index);
    // `m` is twice the rectangle's centre, so a point lands equally far on the other side: with a
    // centre of 10, `m` is 20 and 4 becomes 16.
    v.position[axis] = m[axis] - v.position[axis];
    return v;
}

}  // namespace

engine::RectTransform* UIImageMirror::RectTrans() {
    // The flag is set even when the cast gives null, so a failed lookup is not repeated; without a
    // game object it stays unset and the next call tries again.
    if (!rectLooked_ && gameObject()) {
        rectTrans_ = dynamic_cast<engine::RectTransform*>(gameObject()->transform());
        rectLooked_ = true;
    }
    return rectTrans_;
}

// Needed on disable too: ModifyMesh returns early while disabled, so that rebuild brings back the
// plain quad.
void UIImageMirror::MarkDirty() {
    if (!gameObject()) return;
    if (auto* g = gameObject()->GetComponent<engine::Graphic>()) g->SetVerticesDirty();
}

void UIImageMirror::ModifyMesh(engine::VertexHelper& vh) {
    if (!isActiveAndEnabled() || !gameObject()) return;
    auto* image = dynamic_cast<engine::Image*>(gameObject()->GetComponent<engine::Graphic>());
    if (!image || image->type != engine::Image::Type::Simple) return;
    // The simple image mesh is one quad: bottom-left, top-left, top-right, bottom-right.
    if (vh.currentVertCount() < 4) return;

    const engine::Rect r = image->GetPixelAdjustedRect();
    const glm::vec2 m = 2.0f * r.center();
    const bool squeezeX = _direction == MirrorDir::Horizontal || _direction == MirrorDir::Quater;
    const bool squeezeY = _direction == MirrorDir::Vertical || _direction == MirrorDir::Quater;
    if (!squeezeX && !squeezeY) return;

    // Halves each distance from the left or bottom edge: for a rectangle from 0 to 100, 0 stays
    // and 100 becomes 50.
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        engine::UIVertex v;
        vh.PopulateUIVertex(v, i);
        if (squeezeX) v.position.x = (r.x + v.position.x) * 0.5f;
        if (squeezeY) v.position.y = (r.y + v.position.y) * 0.5f;
        vh.SetUIVertex(v, i);
    }

    // Indices count on from the current vertex count (4 for the plain quad).
    const int b = vh.currentVertCount();
    switch (_direction) {
        case MirrorDir::Horizontal:
            // Vertices 2 and 3 now lie on the centre line and serve both halves, so just the left
            // edge is copied, from 0 to 100 in the example above.
            vh.AddVert(MirroredCopy(vh, 0, 0, m));
            vh.AddVert(MirroredCopy(vh, 1, 0, m));
            vh.AddTriangle(2, b, 3);
            vh.AddTriangle(2, b + 1, b);
            break;
        case MirrorDir::Vertical:
            vh.AddVert(MirroredCopy(vh, 0, 1, m));
            vh.AddVert(MirroredCopy(vh, 3, 1, m));
            vh.AddTriangle(2, 1, b);
            vh.AddTriangle(2, b, b + 1);
            break;
        case MirrorDir::Quater:
            vh.AddVert(MirroredCopy(vh, 0, 0, m));       // b: bottom-left mirrored in x
            vh.AddVert(MirroredCopy(vh, 1, 0, m));       // b+1: top-left mirrored in x
            vh.AddVert(MirroredCopy(vh, 0, 1, m));       // b+2: bottom-left mirrored in y
            vh.AddVert(MirroredCopy(vh, 3, 1, m));       // b+3: bottom-right mirrored in y
            // Copies a copy: vertex `b` must already be in the helper, since no original vertex is
            // the diagonal opposite of the drawn corner.
            vh.AddVert(MirroredCopy(vh, b, 1, m));       // b+4: the x mirror mirrored in y
            vh.AddTriangle(2, b, 3);
            vh.AddTriangle(2, b + 1, b);
            vh.AddTriangle(b + 3, 1, b + 2);
            vh.AddTriangle(b + 3, 2, 1);
            vh.AddTriangle(b + 3, b + 1, 2);
            vh.AddTriangle(b + 3, b + 4, b + 1);
            break;
    }
}

void UIImageMirror::SetNativeSize() {
    if (!gameObject()) return;
    auto* image = dynamic_cast<engine::Image*>(gameObject()->GetComponent<engine::Graphic>());
    if (!image || !image->activeSprite()) return;
    engine::RectTransform* rect = RectTrans();
    if (!rect) return;
    const float ppu = image->pixelsPerUnit();
    if (ppu <= 0) return;
    const engine::Rect& sr = image->activeSprite()->rect();
    const float w = sr.width / ppu;
    const float h = sr.height / ppu;
    // With both anchors equal the size delta is the whole size, not an addition to a stretched
    // span.
    rect->SetAnchorMax(rect->anchorMin());
    switch (_direction) {
        case MirrorDir::Horizontal: rect->SetSizeDelta({2 * w, h}); break;
        case MirrorDir::Vertical: rect->SetSizeDelta({w, 2 * h}); break;
        // A 64 by 32 sprite at one pixel per unit gives 128 by 64 here.
        case MirrorDir::Quater: rect->SetSizeDelta({2 * w, 2 * h}); break;
    }
    image->SetVerticesDirty();
}

void UIImageMirror::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    const int dir = r.Read(in, "_direction", static_cast<int>(_direction));
    // An unknown direction from a template keeps the default rather than a value no table covers.
    if (dir >= 0 && dir <= 2) _direction = static_cast<MirrorDir>(dir);
}

}  // namespace qv
