// The input components' template data as a panel template gives it: any JSON object read into
// the joystick and the drag sweep control, which then wake and take a pan and a drag. Properties:
// reading never crashes; the joystick's mode stays one of its three and its radius and fade time
// finite; its reported power stays finite; the drag control's begin position stays finite.
//
// Input: JSON text.
#include <cmath>
#include <nlohmann/json.hpp>

#include "actors/input/UIDragCtrl.h"
#include "actors/input/UI_Joystick_Ctrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    engine::SerializeReader reader;

    auto* panel = engine::GameObject::Create("Panel");
    panel->SetActive(false);
    engine::RectTransform::Ensure(panel)->SetSizeDelta({300, 200});
    auto* ring = engine::GameObject::Create("Ring");
    engine::RectTransform::Ensure(ring)->SetParent(panel->transform(), false);
    reader.objects[1] = ring->AddComponent<engine::Image>();
    auto* stick = panel->AddComponent<qv::UI_Joystick_Ctrl>();
    stick->Deserialize(in, reader);
    auto* drag = panel->AddComponent<qv::UIDragCtrl>();
    drag->Deserialize(in, reader);
    QV_FUZZ_CHECK(stick->m_eMode >= qv::UI_Joystick_Ctrl::JME_Fix && stick->m_eMode <= qv::UI_Joystick_Ctrl::JME_Follow,
                  "a joystick mode outside the enumeration");
    QV_FUZZ_CHECK(std::isfinite(stick->m_Radium) && std::isfinite(stick->m_HideTime),
                  "the joystick read a radius or fade time that is not finite");
    panel->SetActive(true);

    engine::Input::BeginTouch(0, {100, 100});
    engine::Runtime::Tick(0.02);
    for (int i = 1; i <= 4; ++i) {
        engine::Input::MoveTouch(0, {100.0f + 40.0f * i, 100.0f - 10.0f * i});
        engine::Runtime::Tick(0.02);
    }
    engine::Input::EndTouch(0, {260, 60});
    engine::Runtime::Tick(0.02);
    QV_FUZZ_CHECK(std::isfinite(stick->Power()), "the joystick reported a power that is not finite");

    engine::PointerEventData e;
    e.position = {10, 10};
    drag->OnBeginDrag(e);
    e.position = {50, 40};
    drag->OnDrag(e);
    drag->OnEndDrag(e);
    QV_FUZZ_CHECK(std::isfinite(drag->BeginPosition.x) && std::isfinite(drag->BeginPosition.y),
                  "the drag control's begin position is not finite");
    return 0;
}
