// The demonstration and test-scene components' scene settings as a scene file gives them: any
// JSON object read into each of them, then stepped for a few frames. Properties: reading never
// crashes; a body's mass stays positive and finite and its speed finite; the random diagram
// keeps to its site bound; the dialogue test's anti-aliasing stays one of its four sample counts.
//
// Input: JSON text.
#include <cmath>
#include <nlohmann/json.hpp>

#include "diagnostics/DiagnosticsSetup.h"
#include "diagnostics/demos/PhysicsDemos.h"
#include "diagnostics/demos/SphereBehaviour.h"
#include "diagnostics/demos/TestLoadAllAssetBundle.h"
#include "diagnostics/demos/TestScript.h"
#include "diagnostics/demos/TestScript2.h"
#include "diagnostics/harness/SceneTests.h"
#include "diagnostics/harness/TestBattle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Runtime.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine(true);
    nlohmann::json in = nlohmann::json::parse(data, data + size, nullptr, false);
    if (in.is_discarded() || !in.is_object()) return 0;
    engine::SerializeReader reader;

    auto* object = engine::GameObject::Create("Holder");
    auto* rb = object->AddComponent<engine::Rigidbody>();
    rb->Deserialize(in, reader);
    object->AddComponent<qv::Body>()->Deserialize(in, reader);
    object->AddComponent<qv::StartForce>()->Deserialize(in, reader);
    auto* spawner = object->AddComponent<qv::Spawner>();
    spawner->Deserialize(in, reader);
    object->AddComponent<qv::Clock>()->Deserialize(in, reader);
    auto* diagram = object->AddComponent<qv::TestScript>();
    diagram->Deserialize(in, reader);
    object->AddComponent<qv::TestScript2>()->Deserialize(in, reader);
    object->AddComponent<qv::SphereBehaviour>()->Deserialize(in, reader);
    auto* dialogue = object->AddComponent<qv::DialogueSceneTest>();
    dialogue->Deserialize(in, reader);
    object->AddComponent<qv::AdventureSceneTest>()->Deserialize(in, reader);
    object->AddComponent<qv::TestBattle>()->Deserialize(in, reader);
    auto* check = engine::GameObject::Create("Check")->AddComponent<qv::TestLoadAllAssetBundle>();
    check->Deserialize(in, reader);
    check->SetEnabled(false);  // reading only: the check itself reads the package, not this input

    const int samples = static_cast<int>(dialogue->antiAliasing);
    QV_FUZZ_CHECK(samples == 1 || samples == 2 || samples == 4 || samples == 8, "an anti-aliasing outside the enumeration");
    for (int frame = 0; frame < 4; ++frame) engine::Runtime::Tick(0.05);
    QV_FUZZ_CHECK(rb->mass() > 0 && std::isfinite(rb->mass()), "a body took a mass that is not positive and finite");
    QV_FUZZ_CHECK(std::isfinite(rb->velocity.x) && std::isfinite(rb->velocity.y) && std::isfinite(rb->velocity.z),
                  "a body's speed is not finite");
    QV_FUZZ_CHECK(diagram->sites().size() <= static_cast<size_t>(qv::TestScript::kMaxSites),
                  "the random diagram passed its site bound");
    return 0;
}
