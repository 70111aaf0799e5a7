// The handler interfaces a component implements to receive UI events, and ExecuteEvents, which
// delivers an event to the active and enabled handlers on an object, or on the nearest object
// at or above it that has one. A handler may destroy objects while an event runs: components are
// collected first and skipped once gone. Main thread only.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};

class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler : public virtual IEventSystemHandler {
public:
    virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& e) = 0;
};
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};
class ISubmitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSubmit(BaseEventData& e) = 0;
};
class ICancelHandler : public virtual IEventSystemHandler {
public:
    virtual void OnCancel(BaseEventData& e) = 0;
};

class ExecuteEvents {
public:
    // Calls `method` on every active and enabled handler on the object; true when there was one.
    template <class H, class D>
    static bool Execute(GameObject* target, D& data, void (H::*method)(D&)) {
        if (!target) return false;
        std::vector<std::pair<H*, Ref<Component>>> handlers;
        for (Component* c : target->components()) {
            auto* h = dynamic_cast<H*>(c);
            if (h && c->isActiveAndEnabled()) handlers.emplace_back(h, Ref<Component>(c));
        }
        for (auto& [h, alive] : handlers) {
            if (alive) (h->*method)(data);
        }
        return !handlers.empty();
    }

    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go) return false;
        for (Component* c : go->components()) {
            if (dynamic_cast<H*>(c) && c->isActiveAndEnabled()) return true;
        }
        return false;
    }

    // The object at or above `root` that has an active and enabled handler, or null.
    template <class H>
    static GameObject* GetEventHandler(GameObject* root) {
        for (GameObject* go = root; go; go = go->ParentObject()) {
            if (CanHandle<H>(go)) return go;
        }
        return nullptr;
    }

    // Executes on the nearest object at or above `root` that handles the event; returns it.
    template <class H, class D>
    static GameObject* ExecuteHierarchy(GameObject* root, D& data, void (H::*method)(D&)) {
        GameObject* handler = GetEventHandler<H>(root);
        if (handler) Execute(handler, data, method);
        return handler;
    }
};

}  // namespace engine
