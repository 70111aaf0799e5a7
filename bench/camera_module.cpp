// The camera module's property traffic: 1,000 world-space Pos/Rot writes and reads through a
// rig (each refreshes the binding and converts through the parent's live transform) beside the
// same 1,000 bare transform conversions done by hand (target: within 2x).
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/runtime/Runtime.h"
#include "render/CameraModule.h"

namespace {

// The parent is both moved and turned, so world and local values differ and every conversion has
// real work to do. The MainCamera tag marks the camera for lookup through Camera::main().
engine::Camera* MakeRig() {
    engine::Debug::SetConsoleEnabled(false);
    engine::Runtime::Initialize();
    auto* rig = engine::GameObject::Create("Rig");
    rig->transform()->SetPosition({0, 0, 10});
    rig->transform()->SetEulerAngles({0, 90, 0});
    auto* node = engine::GameObject::Create("Camera");
    node->transform()->SetParent(rig->transform(), false);
    node->SetTag("MainCamera");
    return node->AddComponent<engine::Camera>();
}

void BM_ModuleProperties(benchmark::State& state) {
    MakeRig();
    qv::CameraModule module;
    // Called once before the loop, so the first lookup of the camera is not timed.
    module.GetCamera();
    glm::quat turn = engine::Transform::FromEuler({10, 20, 0});
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            module.SetPos({static_cast<float>(i), 1, 2});
            module.SetRot(turn);
            benchmark::DoNotOptimize(module.Pos());
            benchmark::DoNotOptimize(module.Rot());
        }
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_ModuleProperties);

void BM_BareConversions(benchmark::State& state) {
    engine::Camera* camera = MakeRig();
    // Never null here, because MakeRig always parents the camera to the rig.
    engine::Transform* parent = camera->transform()->parent();
    glm::quat turn = engine::Transform::FromEuler({10, 20, 0});
    glm::vec3 pos(0.0f);
    glm::quat rot(1, 0, 0, 0);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(engine::Camera::main());
            // World to local: for i = 5 the rig's position is taken off first, turning (5, 1, 2)
            // into (5, 1, -8), and then its rotation is undone.
            pos = parent->InverseTransformPoint({static_cast<float>(i), 1, 2});
            // The inverse must stand on the left, as quaternion products do not commute. The read
            // below multiplies by the parent's rotation again and gets turn back, up to rounding.
            rot = glm::inverse(parent->rotation()) * turn;
            benchmark::DoNotOptimize(parent->TransformPoint(pos));
            benchmark::DoNotOptimize(parent->rotation() * rot);
        }
    }
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_BareConversions);

}  // namespace

BENCHMARK_MAIN();
