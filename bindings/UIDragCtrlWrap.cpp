// UIDragCtrl for scripts: its three drag handlers, the layer mask, the viewport, the mode, the
// first argument and the three callbacks (script functions), the begin position and the
// camera it sweeps with (read only).
#include "actors/input/UIDragCtrl.h"
#include "bindings/Bindings.h"
#include "engine/lua/LuaClass.h"
#include "engine/ui/EventData.h"

namespace qv {

void BindUIDragCtrl(lua_State* L) {
    using D = UIDragCtrl;
    using engine::PointerEventData;
    engine::lua::Class<D>(L, "UIDragCtrl")
        .Base<engine::Component>()
        .Method("OnBeginDrag", [](D& d, PointerEventData e) { d.OnBeginDrag(e); })
        .Method("OnDrag", [](D& d, PointerEventData e) { d.OnDrag(e); })
        .Method("OnEndDrag", [](D& d, PointerEventData e) { d.OnEndDrag(e); })
        .Field("SweepLayer", &D::SweepLayer)
        .Property(
            "Viewport", [](D& d) { return d.Viewport.get(); },
            [](D& d, engine::RectTransform* viewport) { d.Viewport = viewport; })
        .Field("UseUICamera", &D::UseUICamera)
        .Field("FstParam", &D::FstParam)
        .Field("OnSweepObject", &D::OnSweepObject)
        .Field("OnDragEnd", &D::OnDragEnd)
        .Field("OnDragBegin", &D::OnDragBegin)
        .Field("BeginPosition", &D::BeginPosition)
        .Property("RayCamera", [](D& d) { return d.RayCamera(); });
}

}  // namespace qv
