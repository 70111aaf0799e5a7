#include "widgets/ReScrollRect.h"

namespace qv {

namespace {

// A callback may replace itself (or its twin) while it runs: each runs from a copy.
template <class Plain, class WithParam>
void Notify(const Plain& plain, const WithParam& withParam, engine::PointerEventData& e) {
    if (plain) {
        const Plain copy = plain;
        copy();
    }
    if (withParam) {
        const WithParam copy = withParam;
        copy(e);
    }
}

}  // namespace

void ReScrollRect::OnBeginDrag(engine::PointerEventData& e) {
    ScrollRect::OnBeginDrag(e);
    Notify(OnPointerDown, OnPointerDownWithParam, e);
}

void ReScrollRect::OnDrag(engine::PointerEventData& e) {
    ScrollRect::OnDrag(e);
    Notify(OnPointerDrag, OnPointerDragWithParam, e);
}

void ReScrollRect::OnEndDrag(engine::PointerEventData& e) {
    ScrollRect::OnEndDrag(e);
    Notify(OnPointerUp, OnPointerUpWithParam, e);
}

void ReScrollRect::OnPointerExit(engine::PointerEventData& e) { Notify(OnExit, OnExitWithParam, e); }

}  // namespace qv
