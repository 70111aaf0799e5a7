#include "engine/ui/StandaloneInputModule.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"

namespace engine {
namespace {

// The nearest object that is `a` or above it and also `b` or above it.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = x->ParentObject()) {
        for (GameObject* y = b; y; y = y->ParentObject()) {
            if (x == y) return x;
        }
    }
    return nullptr;
}

bool ShouldStartDrag(glm::vec2 pressPos, glm::vec2 currentPos, float threshold, bool useDragThreshold) {
    if (!useDragThreshold) return true;
    glm::vec2 d = pressPos - currentPos;
    return glm::dot(d, d) >= threshold * threshold;
}

}  // namespace

EventSystem* BaseInputModule::eventSystem() const { return GetComponent<EventSystem>(); }

PointerEventData& StandaloneInputModule::GetPointerData(int id, bool& created) {
    auto it = pointers_.find(id);
    created = it == pointers_.end();
    if (created) {
        auto data = std::make_unique<PointerEventData>(eventSystem());
        data->pointerId = id;
        it = pointers_.emplace(id, std::move(data)).first;
    }
    return *it->second;
}

PointerEventData* StandaloneInputModule::GetLastPointerEventData(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? nullptr : it->second.get();
}

bool StandaloneInputModule::IsPointerOverGameObject(int id) const {
    PointerEventData* e = GetLastPointerEventData(id);
    return e && e->pointerEnter;
}

void StandaloneInputModule::Raycast(PointerEventData& e) {
    std::vector<RaycastResult> results;
    if (EventSystem* es = eventSystem()) es->RaycastAll(e, results);
    e.pointerCurrentRaycast = RaycastResult();
    for (auto& r : results) {
        if (r.gameObject) {
            e.pointerCurrentRaycast = r;
            break;
        }
    }
}

void StandaloneInputModule::Process() {
    if (!eventSystem()) return;
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (Input::touchCount() > 0)
        ProcessTouches();
    else if (Input::mousePresent)
        ProcessMouse();
    if (eventSystem()->sendNavigationEvents && !usedEvent) SendSubmitAndCancel();
}

void StandaloneInputModule::ProcessTouches() {
    // Copy: a handler may reset the input state while the touches are walked.
    std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        bool created = false;
        PointerEventData& e = GetPointerData(t.fingerId, created);
        e.Reset();
        bool pressed = created || t.phase == TouchPhase::Began;
        bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        if (created) e.position = t.position;
        e.delta = pressed ? glm::vec2(0.0f) : t.position - e.position;
        e.position = t.position;
        e.button = PointerEventData::InputButton::Left;
        e.scrollDelta = glm::vec2(0.0f);
        Raycast(e);
        ProcessPress(e, pressed, released, true);
        if (!released) {
            ProcessMove(e);
            ProcessDrag(e);
        } else {
            pointers_.erase(t.fingerId);
        }
    }
}

void StandaloneInputModule::ProcessMouse() {
    glm::vec2 pos = Input::mousePosition();
    glm::vec2 scroll = Input::mouseScrollDelta();
    bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    // The mouse starts at the corner with nothing done: no hover events until it is used.
    if (!mouseSeen_) {
        if (pos == glm::vec2(0.0f) && scroll == glm::vec2(0.0f) && !down && !up && !Input::GetMouseButton(0)) return;
        mouseSeen_ = true;
    }
    bool created = false;
    PointerEventData& e = GetPointerData(kMouseLeftId, created);
    e.Reset();
    if (created) e.position = pos;
    e.delta = pos - e.position;
    e.position = pos;
    e.scrollDelta = scroll;
    e.button = PointerEventData::InputButton::Left;
    Raycast(e);
    ProcessPress(e, down, up, false);
    ProcessMove(e);
    ProcessDrag(e);
    if (e.IsScrolling()) {
        GameObject* handler = ExecuteEvents::GetEventHandler<IScrollHandler>(e.pointerCurrentRaycast.gameObject.get());
        ExecuteEvents::ExecuteHierarchy<IScrollHandler, PointerEventData>(handler, e, &IScrollHandler::OnScroll);
    }
}

void StandaloneInputModule::ProcessPress(PointerEventData& e, bool pressed, bool released, bool exitOnRelease) {
    GameObject* over = e.pointerCurrentRaycast.gameObject.get();
    EventSystem* es = eventSystem();
    if (pressed) {
        e.eligibleForClick = true;
        e.delta = glm::vec2(0.0f);
        e.dragging = false;
        e.useDragThreshold = true;
        e.pressPosition = e.position;
        e.pointerPressRaycast = e.pointerCurrentRaycast;
        // A press elsewhere than the selected object drops the selection.
        GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(over);
        if (es && selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, &e);
        if (e.pointerEnter.get() != over) {
            HandlePointerExitAndEnter(e, over);
            e.pointerEnter = over;
        }
        GameObject* newPressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler, PointerEventData>(
            over, e, &IPointerDownHandler::OnPointerDown);
        GameObject* newClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        if (!newPressed) newPressed = newClick;
        float now = Time::unscaledTime;
        if (newPressed && newPressed == e.lastPress.get()) {
            e.clickCount = now - e.clickTime < 0.3f ? e.clickCount + 1 : 1;
        } else {
            e.clickCount = 1;
        }
        e.SetPointerPress(newPressed);
        e.rawPointerPress = over;
        e.pointerClick = newClick;
        e.clickTime = now;
        e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
        if (e.pointerDrag) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler, PointerEventData>(
                e.pointerDrag.get(), e, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        }
    }
    if (released) {
        ExecuteEvents::Execute<IPointerUpHandler, PointerEventData>(e.pointerPress.get(), e,
                                                                    &IPointerUpHandler::OnPointerUp);
        GameObject* upClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        if (e.pointerClick && e.pointerClick.get() == upClick && e.eligibleForClick) {
            ExecuteEvents::Execute<IPointerClickHandler, PointerEventData>(e.pointerClick.get(), e,
                                                                           &IPointerClickHandler::OnPointerClick);
        } else if (e.pointerDrag && e.dragging) {
            ExecuteEvents::ExecuteHierarchy<IDropHandler, PointerEventData>(over, e, &IDropHandler::OnDrop);
        }
        e.eligibleForClick = false;
        e.SetPointerPress(nullptr);
        e.rawPointerPress = nullptr;
        e.pointerClick = nullptr;
        if (e.pointerDrag && e.dragging) {
            ExecuteEvents::Execute<IEndDragHandler, PointerEventData>(e.pointerDrag.get(), e,
                                                                      &IEndDragHandler::OnEndDrag);
        }
        e.dragging = false;
        e.pointerDrag = nullptr;
        if (exitOnRelease) {
            // A finger that lifts leaves whatever it was over.
            HandlePointerExitAndEnter(e, nullptr);
            e.pointerEnter = nullptr;
        } else if (over != e.pointerEnter.get()) {
            HandlePointerExitAndEnter(e, nullptr);
            HandlePointerExitAndEnter(e, over);
        }
    }
}

void StandaloneInputModule::ProcessMove(PointerEventData& e) {
    HandlePointerExitAndEnter(e, e.pointerCurrentRaycast.gameObject.get());
}

void StandaloneInputModule::ProcessDrag(PointerEventData& e) {
    if (!e.IsPointerMoving() || !e.pointerDrag) return;
    EventSystem* es = eventSystem();
    float threshold = es ? static_cast<float>(es->pixelDragThreshold) : 10.0f;
    if (!e.dragging && ShouldStartDrag(e.pressPosition, e.position, threshold, e.useDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler, PointerEventData>(e.pointerDrag.get(), e,
                                                                    &IBeginDragHandler::OnBeginDrag);
        e.dragging = true;
    }
    if (!e.dragging) return;
    // Dragging something else than what was pressed releases the press without a click.
    if (e.pointerPress.get() != e.pointerDrag.get()) {
        ExecuteEvents::Execute<IPointerUpHandler, PointerEventData>(e.pointerPress.get(), e,
                                                                    &IPointerUpHandler::OnPointerUp);
        e.eligibleForClick = false;
        e.SetPointerPress(nullptr);
        e.rawPointerPress = nullptr;
    }
    ExecuteEvents::Execute<IDragHandler, PointerEventData>(e.pointerDrag.get(), e, &IDragHandler::OnDrag);
}

void StandaloneInputModule::HandlePointerExitAndEnter(PointerEventData& e, GameObject* newEnter) {
    if (!newEnter || !e.pointerEnter) {
        auto hovered = e.hovered;
        for (auto& h : hovered) {
            ExecuteEvents::Execute<IPointerExitHandler, PointerEventData>(h.get(), e,
                                                                          &IPointerExitHandler::OnPointerExit);
        }
        e.hovered.clear();
        if (!newEnter) {
            e.pointerEnter = nullptr;
            return;
        }
    }
    if (e.pointerEnter.get() == newEnter && newEnter) return;
    GameObject* commonRoot = FindCommonRoot(e.pointerEnter.get(), newEnter);
    if (GameObject* old = e.pointerEnter.get()) {
        for (GameObject* t = old; t && t != commonRoot; t = t->ParentObject()) {
            ExecuteEvents::Execute<IPointerExitHandler, PointerEventData>(t, e, &IPointerExitHandler::OnPointerExit);
            std::erase_if(e.hovered, [t](const Ref<GameObject>& h) { return h.get() == t || !h; });
        }
    }
    e.pointerEnter = newEnter;
    for (GameObject* t = newEnter; t && t != commonRoot; t = t->ParentObject()) {
        ExecuteEvents::Execute<IPointerEnterHandler, PointerEventData>(t, e, &IPointerEnterHandler::OnPointerEnter);
        e.hovered.emplace_back(t);
    }
}

void StandaloneInputModule::ReleasePointer(PointerEventData& e) {
    if (e.pointerPress)
        ExecuteEvents::Execute<IPointerUpHandler, PointerEventData>(e.pointerPress.get(), e,
                                                                    &IPointerUpHandler::OnPointerUp);
    if (e.pointerDrag && e.dragging)
        ExecuteEvents::Execute<IEndDragHandler, PointerEventData>(e.pointerDrag.get(), e, &IEndDragHandler::OnEndDrag);
    e.dragging = false;
    e.pointerDrag = nullptr;
    e.SetPointerPress(nullptr);
    e.eligibleForClick = false;
    HandlePointerExitAndEnter(e, nullptr);
}

void StandaloneInputModule::OnDisable() {
    // Pointers held while the module goes away are released so controls don't stay pressed.
    auto pointers = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, e] : pointers) ReleasePointer(*e);
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return false;
    BaseEventData data(es);
    ExecuteEvents::Execute<IUpdateSelectedHandler, BaseEventData>(selected, data,
                                                                  &IUpdateSelectedHandler::OnUpdateSelected);
    return data.used();
}

void StandaloneInputModule::SendSubmitAndCancel() {
    EventSystem* es = eventSystem();
    GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
    if (!selected) return;
    BaseEventData data(es);
    if (Input::GetKeyDown(KeyCode::Return))
        ExecuteEvents::Execute<ISubmitHandler, BaseEventData>(selected, data, &ISubmitHandler::OnSubmit);
    if (Input::GetKeyDown(KeyCode::Escape))
        ExecuteEvents::Execute<ICancelHandler, BaseEventData>(selected, data, &ICancelHandler::OnCancel);
}

}  // namespace engine
