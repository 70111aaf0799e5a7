// The camera components' scene settings as a scene file gives them: any JSON object read into
// the follow camera's configuration holder, the battle and touch cameras and the device-tilt
// and aspect settings and the small camera components, then used; then written and read back.
// Properties: reading never crashes; the holder's curve list
// stays within its bound and its target kind within the enumeration; the holder can then bend
// its curve with the list it read and the follow camera can run an update on it.
//
// Input: JSON text.
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "fuzz/FuzzSupport.h"
#include "render/BattleCamera.h"
#include "render/CameraComponents.h"
#include "render/CameraModule.h"
#include "render/HeadLookCamera.h"
#include "render/HeadLookCameraConfig.h"
#include "render/LerpMoveCamera.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    engine::SerializeReader reader;

    auto* object = engine::GameObject::Create("Holder");
    auto* holder = object->AddComponent<qv::HeadLookCameraConfigObj>();
    holder->Deserialize(in, reader);
    const qv::HeadLookCameraConfig& config = *holder->m_Config;
    QV_FUZZ_CHECK(config.CurvePoints.size() <= 2048, "the curve list passed its bound");
    int kind = static_cast<int>(config.m_HeadLookCameraType);
    QV_FUZZ_CHECK(kind >= 0 && kind <= 3, "a target kind outside the enumeration");
    holder->SetHasCurve(true);
    holder->LerpToNewCurve(config.CurvePoints, 1.0f);
    auto* follow = object->AddComponent<qv::HeadLookCamera>();
    follow->Deserialize(in, reader);
    follow->SetTarget(object, nullptr, false);
    follow->UpdateCamera(1.0f / 60.0f, true);

    object->AddComponent<qv::BattleCamera>()->Deserialize(in, reader);
    object->AddComponent<qv::TouchCamera>()->Deserialize(in, reader);
    object->AddComponent<qv::CamCfg>()->Deserialize(in, reader);
    object->AddComponent<qv::GravityCameraCfg>()->Deserialize(in, reader);
    object->AddComponent<qv::AdjustCamFovCfg>()->Deserialize(in, reader);
    object->AddComponent<qv::LerpMoveCamera>()->Deserialize(in, reader);
    object->AddComponent<qv::EnableDepthBuffer>()->Deserialize(in, reader);
    auto* split = object->AddComponent<qv::AdjustSplitCamera>();
    split->Deserialize(in, reader);
    QV_FUZZ_CHECK(split->DefaultWidth > 0 && split->DefaultHeight > 0, "a design size that is not positive");
    object->AddComponent<qv::CameraRotate>()->Deserialize(in, reader);
    object->AddComponent<qv::CameraPreview>()->Deserialize(in, reader);
    // Every setting read is written back in a form that reads again.
    for (engine::Component* c : object->GetComponents<engine::Component>()) {
        nlohmann::json out = nlohmann::json::object();
        engine::SerializeWriter writer;
        c->Serialize(out, writer);
        c->Deserialize(out, reader);
    }
    engine::Object::DestroyImmediate(object);
    return 0;
}
