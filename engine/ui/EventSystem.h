// EventSystem: the UI's event hub. The first enabled event system is `current`; once per frame,
// after input is latched and the canvases are brought up to date, it lets its input module turn
// the pointer input into pointer events (StandaloneInputModule). It owns the selection and ray
// casts through every enabled ray caster, ordering hits topmost first: by camera depth, overlay
// sorting and render order, sorting layer and order, graphic depth, distance. RaycastUI answers
// "which UI object is under this screen point" without an event system, for the gesture kit.
// Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventData.h"

namespace engine {

class BaseInputModule;

class EventSystem : public Component {
public:
    EventSystem();
    ~EventSystem() override;
    std::string TypeName() const override { return "EventSystem"; }

    static EventSystem* current();

    // Pixels a pointer must move from its press before a drag begins.
    int pixelDragThreshold = 10;
    bool sendNavigationEvents = true;
    Ref<GameObject> firstSelectedGameObject;

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    bool alreadySelecting() const { return selecting_; }
    // Deselects the old object (OnDeselect) and selects the new one (OnSelect).
    void SetSelectedGameObject(GameObject* go, BaseEventData* data = nullptr);
    BaseInputModule* currentInputModule() const;

    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (-1: the mouse, else a finger id) was over a UI object in its last event.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Every UI hit under the screen point, topmost first, from all enabled ray casters.
    static std::vector<RaycastResult> RaycastAllUI(glm::vec2 screenPoint);
    // The topmost UI object under the screen point, or null.
    static GameObject* RaycastUI(glm::vec2 screenPoint);
    // True when `a` lies above `b`.
    static bool IsAbove(const RaycastResult& a, const RaycastResult& b);

    // One frame of event processing for the current event system (the UI frame hook).
    static void ProcessFrame();

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    Ref<GameObject> selected_;
    bool selecting_ = false;
};

}  // namespace engine
