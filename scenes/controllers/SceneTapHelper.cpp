/*
 * Turns a recognised tap into sorted ray hits and offers helpers for reading hits and scene
 * references. Tap runs its checks in a fixed order and stops at the first refusal; Cast then finds
 * the camera, casts the ray and stores the results. A tap refused before Cast leaves the previous
 * ray and hits readable.
 */
#include "scenes/controllers/SceneTapHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Gestures.h"
#include "engine/physics/Collider.h"
#include "frame/DelayLuaFun.h"
#include "geometry/RayHitComparer.h"
#include "render/CameraModule.h"

namespace qv {

engine::GameObject* SceneTapHelper::Hit::Object() const {
    engine::Collider* c = collider.get();
    // An object can be marked for destruction while its reference still resolves, so both the
    // collider and its object are checked.
    if (!c || c->IsDestroyPending()) return nullptr;
    engine::GameObject* obj = c->gameObject();
    if (!obj || obj->IsDestroyPending()) return nullptr;
    return obj;
}

engine::GameObject* SceneTapHelper::HitObject(const engine::RaycastHit& hit) {
    if (hit.collider) return hit.collider->gameObject();
    return hit.transform ? hit.transform->gameObject() : nullptr;
}

engine::Transform* SceneTapHelper::ReadTransformRef(const nlohmann::json& in, const char* key,
                                                    const engine::SerializeReader& reader) {
    // The same key may name either a transform or a whole object, so both readings are tried.
    if (auto* t = reader.ReadRef<engine::Transform>(in, key)) return t;
    auto* go = reader.ReadRef<engine::GameObject>(in, key);
    return go ? go->transform() : nullptr;
}

bool SceneTapHelper::PassDebounce() {
    if (DelayLuaFun::IsInCountDown()) return false;
    DelayLuaFun::SetNow();
    return true;
}

bool SceneTapHelper::InPassThroughArea(glm::vec2 p, bool interfaceObjectUnder) const {
    // On a 1920 by 1080 screen the default fractions pass x below 768 and y below 864; a touch
    // exactly on either limit is outside.
    return p.x < penetrateWidthFrac * static_cast<float>(engine::Screen::width) &&
           p.y < penetrateHeightFrac * static_cast<float>(engine::Screen::height) && !interfaceObjectUnder;
}

bool SceneTapHelper::PassInterface(const engine::GestureRecognizer& recognizer) const {
    switch (interfaceTest) {
        case InterfaceTest::Off:
            return true;
        case InterfaceTest::Strict:
            return !recognizer.IsOverUI();
        case InterfaceTest::PassThrough:
            if (!recognizer.IsOverUI()) return true;
            return InPassThroughArea(recognizer.touchLocation(), recognizer.UIObjectUnder() != nullptr);
    }
    return false;
}

engine::Camera* SceneTapHelper::TapCamera() {
    // The kept camera wins even if the camera module has since switched to another; Forget forces
    // a new lookup. A null result is not kept as an answer, so the next tap searches again.
    if (engine::Camera* kept = camera_.get()) return kept;
    CameraModule* module = CameraModule::FromGameManager();
    engine::Camera* camera = module ? module->GetCamera() : nullptr;
    if (!camera) camera = engine::Camera::main();
    camera_ = camera;
    return camera;
}

std::vector<SceneTapHelper::Hit> SceneTapHelper::Cast(glm::vec2 screenPoint) {
    // Cleared before the camera check, so a cast without a camera leaves no old hits behind,
    // though the last ray stays.
    lastHits_.clear();
    engine::Camera* camera = TapCamera();
    if (!camera) return {};
    lastRay_ = camera->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    std::vector<engine::RaycastHit> raw = engine::Physics::RaycastAll(lastRay_, maxDistance, layerMask);
    // Stable, so hits the comparer ranks equal keep the order the ray cast gave them.
    std::stable_sort(raw.begin(), raw.end(), RayHitComparer::Comparer);
    lastHits_.reserve(raw.size());
    for (const engine::RaycastHit& h : raw) lastHits_.push_back(Hit{h, engine::Ref<engine::Collider>(h.collider)});
    // The caller gets a copy and can keep looping over it if a handler starts another cast.
    return lastHits_;
}

std::vector<SceneTapHelper::Hit> SceneTapHelper::Tap(const engine::GestureRecognizer& recognizer,
                                                     const std::function<bool()>& gate) {
    if (!PassDebounce()) return {};
    if (!PassInterface(recognizer)) return {};
    // The gate is called only for taps that passed both earlier checks, so any side effects it has
    // are limited to those.
    if (gate && !gate()) return {};
    return Cast(recognizer.touchLocation());
}

void SceneTapHelper::Forget() {
    camera_.Reset();
    lastHits_.clear();
    lastRay_ = engine::Ray();
}

}  // namespace qv
