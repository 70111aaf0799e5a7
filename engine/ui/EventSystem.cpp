/*
 * Routes UI input: enabled systems queue in a shared list, the front one is current, and
 * ProcessFrame runs that system's first active input module. Ray casts gather hits from the active
 * ray casters into one vector and sort it with IsAbove, so the topmost hit comes first. Selection
 * changes send the deselect and select events through ExecuteEvents. The event-data accessors that
 * need a full EventSystem or ray caster type are defined here too.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/UIModule.h"

namespace engine {
namespace {
// The list is allocated once and never freed, so an event system destroyed during program exit can
// still remove itself from it.
std::vector<EventSystem*>& Systems() {
    static auto* list = new std::vector<EventSystem*>();
    return *list;
}
}  // namespace

GameObject* BaseEventData::selectedObject() const {
    return eventSystem_ ? eventSystem_->currentSelectedGameObject() : nullptr;
}

void BaseEventData::SetSelectedObject(GameObject* go) {
    if (eventSystem_) eventSystem_->SetSelectedGameObject(go, this);
}

Camera* PointerEventData::enterEventCamera() const {
    return pointerCurrentRaycast.module ? pointerCurrentRaycast.module->eventCamera() : nullptr;
}

Camera* PointerEventData::pressEventCamera() const {
    return pointerPressRaycast.module ? pointerPressRaycast.module->eventCamera() : nullptr;
}

EventSystem::EventSystem() = default;
// Repeats the removal done in OnDisable; erasing an absent pointer does nothing, and a destroyed
// system must not stay in the list.
EventSystem::~EventSystem() { std::erase(Systems(), this); }

EventSystem* EventSystem::current() { return Systems().empty() ? nullptr : Systems().front(); }

void EventSystem::OnEnable() {
    UIModule::Install();
    // The search prevents duplicate entries. A system that is disabled and enabled again joins at
    // the back, so another enabled system becomes current.
    if (std::find(Systems().begin(), Systems().end(), this) == Systems().end()) Systems().push_back(this);
}

void EventSystem::OnDisable() { std::erase(Systems(), this); }

void EventSystem::Start() {
    // A selection made before Start is kept.
    if (firstSelectedGameObject && !selected_) SetSelectedGameObject(firstSelectedGameObject.get());
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (BaseInputModule* m : GetComponents<BaseInputModule>()) {
        if (m->isActiveAndEnabled()) return m;
    }
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* go, BaseEventData* data) {
    // A handler of OnSelect/OnDeselect that selects again would recurse without end.
    if (selecting_) return;
    if (go == selected_.get()) return;
    selecting_ = true;
    BaseEventData local(this);
    BaseEventData& e = data ? *data : local;
    ExecuteEvents::Execute<IDeselectHandler, BaseEventData>(selected_.get(), e, &IDeselectHandler::OnDeselect);
    // Assigned between the two events: OnDeselect handlers still see the old object as selected,
    // OnSelect handlers the new one. A null object simply clears the selection, as Execute ignores
    // a null target.
    selected_ = go;
    ExecuteEvents::Execute<ISelectHandler, BaseEventData>(go, e, &ISelectHandler::OnSelect);
    selecting_ = false;
}

// Compares one criterion at a time, and the first difference decides. Two hits from the same ray
// caster in sorting layer 0 with orders 5 and 2 put the 5 first, whatever their depths or
// distances. Equal hits return false both ways, as the sort requires, and the stable sort then
// keeps them in the order they were gathered.
bool EventSystem::IsAbove(const RaycastResult& a, const RaycastResult& b) {
    if (a.module != b.module) {
        Camera* ca = a.module ? a.module->eventCamera() : nullptr;
        Camera* cb = b.module ? b.module->eventCamera() : nullptr;
        // Camera depth counts only when both hits have a camera; otherwise the ray casters'
        // priorities are tried next.
        if (ca && cb && ca->depth != cb->depth) return ca->depth > cb->depth;
        int sa = a.module ? a.module->sortOrderPriority() : 0, sb = b.module ? b.module->sortOrderPriority() : 0;
        if (sa != sb) return sa > sb;
        int ra = a.module ? a.module->renderOrderPriority() : 0, rb = b.module ? b.module->renderOrderPriority() : 0;
        if (ra != rb) return ra > rb;
    }
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Graphic depths are compared only between ray casters that share a root; for others the
    // distance decides.
    bool sameRoot = a.module && b.module && a.module->rootRaycaster() == b.module->rootRaycaster();
    if (a.depth != b.depth && sameRoot) return a.depth > b.depth;
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.index < b.index;
}

std::vector<RaycastResult> EventSystem::RaycastAllUI(glm::vec2 screenPoint) {
    // current() may be null here; the event data then carries no event system and the ray cast
    // still runs.
    PointerEventData data(current());
    data.position = screenPoint;
    std::vector<RaycastResult> results;
    auto casters = BaseRaycaster::AllRaycasters();
    for (BaseRaycaster* r : casters) {
        if (r->isActiveAndEnabled()) r->Raycast(data, results);
    }
    std::stable_sort(results.begin(), results.end(), &EventSystem::IsAbove);
    return results;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    // Earlier contents are discarded, so a caller can reuse one vector.
    results.clear();
    auto casters = BaseRaycaster::AllRaycasters();
    for (BaseRaycaster* r : casters) {
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    }
    std::stable_sort(results.begin(), results.end(), &EventSystem::IsAbove);
}

GameObject* EventSystem::RaycastUI(glm::vec2 screenPoint) {
    auto results = RaycastAllUI(screenPoint);
    for (auto& r : results) {
        // Hits whose object is null are passed over in favour of the next one down.
        if (r.gameObject) return r.gameObject.get();
    }
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // With no active module, or one of another type, the answer is false.
    auto* module = dynamic_cast<StandaloneInputModule*>(currentInputModule());
    return module && module->IsPointerOverGameObject(pointerId);
}

void EventSystem::ProcessFrame() {
    EventSystem* es = current();
    if (!es) return;
    if (BaseInputModule* m = es->currentInputModule()) m->Process();
}

void EventSystem::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["pixelDragThreshold"] = pixelDragThreshold;
    out["sendNavigationEvents"] = sendNavigationEvents;
    out["firstSelectedGameObject"] = w.WriteRef(firstSelectedGameObject.get());
}

void EventSystem::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    pixelDragThreshold = r.Read(in, "pixelDragThreshold", pixelDragThreshold);
    sendNavigationEvents = r.Read(in, "sendNavigationEvents", sendNavigationEvents);
    if (in.contains("firstSelectedGameObject"))
        firstSelectedGameObject = r.ReadRef<GameObject>(in, "firstSelectedGameObject");
}

}  // namespace engine
