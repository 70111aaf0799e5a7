/*
 * Connects the UI classes to the component registry, the gesture kit and the frame phases.
 * RegisterComponents makes the types known by name and hands over HitTest, which answers from the
 * event system's raycasts. Install separately adds one hook for input and one for late update,
 * guarded by flags that a runtime reset partly clears.
 */
#include "engine/ui/UIModule.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RuntimeHooks.h"
#include "engine/core/Time.h"
#include "engine/input/Gestures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRasterizer.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Shadow.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StandaloneInputModule.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {
namespace {

// The two flags have different lifetimes: `installed` lasts until the next runtime reset, while
// `resetRegistered` stays set for the whole process.
struct State {
    bool installed = false;
    bool resetRegistered = false;
};

State& S() {
    static auto* s = new State();
    return *s;
}

// Takes the first raycast result whose game object is still there, in the order RaycastAllUI
// returns them. With no such result the default UIHit is returned.
UIHit HitTest(glm::vec2 p) {
    UIHit hit;
    for (auto& r : EventSystem::RaycastAllUI(p)) {
        if (!r.gameObject) continue;
        hit.hit = r.gameObject.get();
        hit.module = r.module ? r.module->gameObject() : nullptr;
        break;
    }
    if (hit.hit) {
        // An object that handles presses is preferred; a click handler is looked for only when
        // there is none, so a control that handles just clicks still counts as interactive.
        hit.interactive = ExecuteEvents::GetEventHandler<IPointerDownHandler>(hit.hit);
        if (!hit.interactive) hit.interactive = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.hit);
    }
    return hit;
}

}  // namespace

// Templates and scenes refer to these strings, so renaming one makes existing data miss its
// component.
void UIModule::RegisterComponents() {
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<CanvasScaler>("CanvasScaler");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<GraphicRaycaster>("GraphicRaycaster");
    ComponentRegistry::Register<EventSystem>("EventSystem");
    ComponentRegistry::Register<StandaloneInputModule>("StandaloneInputModule");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Mask>("Mask");
    ComponentRegistry::Register<RectMask2D>("RectMask2D");
    ComponentRegistry::Register<Selectable>("Selectable");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<Toggle>("Toggle");
    ComponentRegistry::Register<ToggleGroup>("ToggleGroup");
    ComponentRegistry::Register<Slider>("Slider");
    ComponentRegistry::Register<Scrollbar>("Scrollbar");
    ComponentRegistry::Register<ScrollRect>("ScrollRect");
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<HorizontalLayoutGroup>("HorizontalLayoutGroup");
    ComponentRegistry::Register<VerticalLayoutGroup>("VerticalLayoutGroup");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<ContentSizeFitter>("ContentSizeFitter");
    ComponentRegistry::Register<LayoutElement>("LayoutElement");
    ComponentRegistry::Register<Dropdown>("Dropdown");
    ComponentRegistry::Register<Shadow>("Shadow");
    ComponentRegistry::Register<Outline>("Outline");
    GestureKit::SetUIHitTest(&HitTest);
}

void UIModule::Install() {
    State& s = S();
    if (!s.resetRegistered) {
        s.resetRegistered = true;
        // Added once per process, or each session would add another handler. Clearing `installed`
        // lets the next Install add the frame hooks again.
        RuntimeHooks::AddResetHandler([] { S().installed = false; });
    }
    if (s.installed) return;
    // Set before the work below, so a nested call to Install returns early instead of adding the
    // hooks twice.
    s.installed = true;
    CanvasRasterizer::Install();
    // The runtime latches input in the first hook of the input phase; these run after it.
    RuntimeHooks::AddHook(FramePhase::Input, [] {
        // Canvases come first, so pointer input is tested against the current layout rather than
        // last frame's.
        Canvas::ForceUpdateCanvases();
        EventSystem::ProcessFrame();
    });
    RuntimeHooks::AddHook(FramePhase::PostLateUpdate, [] {
        // Fades step before the canvas update, so the new colours are in what this frame draws.
        Graphic::StepColorFades(Time::deltaTime, Time::unscaledDeltaTime);
        Canvas::ForceUpdateCanvases();
    });
}

bool UIModule::IsInstalled() { return S().installed; }

}  // namespace engine
