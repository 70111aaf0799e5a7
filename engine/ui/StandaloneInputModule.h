// Input modules turn the latched input (engine/input's Input) into UI events for their event
// system. StandaloneInputModule handles every touch (one pointer per finger id) and, when no
// finger is down, the mouse (pointer -1, left button, hover and scroll wheel), then sends
// submit (Return) and cancel (Escape) to the selected object. Per pointer and frame:
//   press    down to the topmost handler of the hit; the press camera and position are kept and
//            the press becomes eligible for a click; the drag handler is found and initialised
//   move     exit/enter along the hierarchies of the old and new hovered objects
//   drag     once the pointer is pixelDragThreshold away from the press (or at once when the
//            drag handler asked for no threshold), begin drag; from then on, when the drag
//            handler is not the pressed object, the press is released without a click
//   release  up to the pressed object (while `dragging` still says whether it was dragged), a
//            click when the release is over the same click handler and still eligible, else a
//            drop; end drag; exit everything hovered (touches only)
// Main thread only.
#pragma once

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

class EventSystem;

class BaseInputModule : public Component {
public:
    EventSystem* eventSystem() const;
    virtual void Process() = 0;
};

class StandaloneInputModule : public BaseInputModule {
public:
    std::string TypeName() const override { return "StandaloneInputModule"; }

    static constexpr int kMouseLeftId = -1;

    void Process() override;
    bool IsPointerOverGameObject(int pointerId) const;
    // The pointer's state as of its last event, or null.
    PointerEventData* GetLastPointerEventData(int pointerId) const;

protected:
    void OnDisable() override;

private:
    PointerEventData& GetPointerData(int id, bool& created);
    void Raycast(PointerEventData& e);
    void ProcessTouches();
    void ProcessMouse();
    void ProcessPress(PointerEventData& e, bool pressed, bool released, bool exitOnRelease);
    void ProcessMove(PointerEventData& e);
    void ProcessDrag(PointerEventData& e);
    void HandlePointerExitAndEnter(PointerEventData& e, GameObject* newEnter);
    void ReleasePointer(PointerEventData& e);
    bool SendUpdateEventToSelectedObject();
    void SendSubmitAndCancel();

    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    bool mouseSeen_ = false;
};

}  // namespace engine
