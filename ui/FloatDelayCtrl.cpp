/*
 * Shows the waiting overlay after a delay: StartTimeCounter starts a coroutine that waits, tells
 * the scripts, then switches on the panel and its children. A new call cancels no earlier one, so
 * overlapping waits each run to their own show.
 */
#include "ui/FloatDelayCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "foundation/Util.h"

namespace qv {
namespace {

// Depth-first search that returns the first match or null. A null image is accepted, so
// TimeCounter can pass on a missing "Image_BG" unchecked.
engine::GameObject* FindText(engine::Transform* image) {
    if (!image) return nullptr;
    if (engine::Transform* direct = image->Find("Image/Text")) return direct->gameObject();
    // The text may sit deeper under the image: any "Image" whose child is "Text".
    for (engine::Transform* child : image->children()) {
        if (engine::GameObject* found = FindText(child)) return found;
    }
    return nullptr;
}

}  // namespace

void FloatDelayCtrl::RaiseVisibleEvent(bool visible) {
    const engine::lua::LuaValue args[] = {engine::lua::LuaValue("OnWaittingPanelVisible"),
                                          engine::lua::LuaValue(visible)};
    Util::CallMethod("EventManager", "OnGlobalEvent", args);
}

void FloatDelayCtrl::StartTimeCounter(float delayTime, bool isHideText) {
    StartCoroutine(TimeCounter(delayTime, isHideText));
}

engine::Task FloatDelayCtrl::TimeCounter(float delayTime, bool isHideText) {
    if (delayTime > 0) {
        co_await engine::WaitForSeconds{delayTime};
    } else {
        co_await engine::NextFrame{};
    }
    // The event is raised before the panel and its children are switched on.
    RaiseVisibleEvent(true);
    gameObject()->SetActive(true);
    engine::Transform* image = transform()->Find("Image_BG");
    if (image) image->gameObject()->SetActive(true);
    if (engine::Transform* recover = transform()->Find("Button_Recover")) recover->gameObject()->SetActive(true);
    if (engine::GameObject* text = FindText(image)) text->SetActive(!isHideText);
}

}  // namespace qv
