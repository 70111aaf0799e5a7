// The effect components' scene settings as a scene or template gives them: any JSON object read
// into the shadow projector, the zone effects, the resolution scaler, the fog, the effect player,
// the particle mask and the sorting controller, then run for a few frames. Properties: reading
// never crashes; the texture sizes and the enumerations stay within their values; the zone's
// configurations are named after it; a few frames of every component run without fault.
//
// Input: JSON text.
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "fuzz/FuzzSupport.h"
#include "render/AreaEffectConfig.h"
#include "render/DynamicResolution.h"
#include "render/EffectMask.h"
#include "render/EffectPlayer.h"
#include "render/MaterialTool.h"
#include "render/ShadowProjector.h"
#include "render/SortingLayerController.h"
#include "render/UnderWaterFog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    engine::SerializeReader reader;

    auto* root = engine::GameObject::Create("Zone");
    auto* object = engine::GameObject::Create("Effects");
    object->EnsureTransform<engine::RectTransform>();
    object->transform()->SetParent(root->transform(), false);

    auto* shadows = object->AddComponent<qv::ShadowProjector>();
    shadows->Deserialize(in, reader);
    for (int side : {shadows->TextureWidth(), shadows->TextureHeight()}) {
        QV_FUZZ_CHECK(side == 16 || side == 32 || side == 64 || side == 128 || side == 256 || side == 512,
                      "a shadow texture size outside the enumeration");
    }
    auto* zone = root->AddComponent<qv::AreaEffectConfigObj>();
    zone->Deserialize(in, reader);
    object->AddComponent<qv::DynamicResolution>()->Deserialize(in, reader);
    object->AddComponent<qv::UnderWaterFog>()->Deserialize(in, reader);
    object->AddComponent<qv::FogControl>()->Deserialize(in, reader);
    object->AddComponent<qv::EnvLightingUpdater>()->Deserialize(in, reader);
    object->AddComponent<qv::EffectPlayer>()->Deserialize(in, reader);
    auto* mask = object->AddComponent<qv::EffectMask>();
    mask->Deserialize(in, reader);
    QV_FUZZ_CHECK(mask->maskMode == qv::MaskMode::ICON || mask->maskMode == qv::MaskMode::OTHER,
                  "a mask mode outside the enumeration");
    auto* sorting = object->AddComponent<qv::SortingLayerController>();
    sorting->Deserialize(in, reader);
    const int type = static_cast<int>(sorting->layerSettingType);
    QV_FUZZ_CHECK(type >= 0 && type <= 3, "a layer setting outside the enumeration");
    object->AddComponent<qv::MaterialHolder>()->Deserialize(in, reader);
    for (int i = 0; i < 3; ++i) engine::Runtime::Tick(1.0 / 30.0);
    for (size_t i = 0; i < zone->m_Configs.size(); ++i) {
        if (zone->m_Configs[i]) QV_FUZZ_CHECK(zone->m_Configs[i]->m_Name == "Zone_" + std::to_string(i), "a zone name");
    }
    engine::Object::DestroyImmediate(root);
    return 0;
}
