// ReScrollRect: the engine's scroll view with callbacks for drag begin, drag, drag end and
// pointer exit, each in a plain form and one that gets the pointer event. The scroll view's own
// handling runs first, then the plain callback, then the one with the event. `OnPointerDown` and
// `OnPointerUp` fire when a drag begins and ends, not at press and release: the lists built on
// it only care about drags. Main thread only.
#pragma once

#include <functional>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/ScrollRect.h"

namespace qv {

class ReScrollRect : public engine::ScrollRect, public engine::IPointerExitHandler {
public:
    using OnScrollBeginDrag = std::function<void()>;
    using OnScrollBeginDragWithParam = std::function<void(engine::PointerEventData&)>;
    using OnScrollEndDrag = std::function<void()>;
    using OnScrollEndDragWithParam = std::function<void(engine::PointerEventData&)>;
    using OnScrollDrag = std::function<void()>;
    using OnScrollDragWithParam = std::function<void(engine::PointerEventData&)>;
    using OnScrollExit = std::function<void()>;
    using OnScrollExitWithParam = std::function<void(engine::PointerEventData&)>;

    std::string TypeName() const override { return "ReScrollRect"; }

    OnScrollBeginDrag OnPointerDown;
    OnScrollBeginDragWithParam OnPointerDownWithParam;
    OnScrollEndDrag OnPointerUp;
    OnScrollEndDragWithParam OnPointerUpWithParam;
    OnScrollDrag OnPointerDrag;
    OnScrollDragWithParam OnPointerDragWithParam;
    OnScrollExit OnExit;
    OnScrollExitWithParam OnExitWithParam;

    void OnBeginDrag(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnEndDrag(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
};

}  // namespace qv
