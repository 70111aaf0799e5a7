// SceneTapHelper: the steps every scene controller takes to turn a tap into ray hits. The
// shared click throttle first (stamped even when a later step drops the tap), then the
// interface test (off, strict, or with the joystick's pass-through corner), then a ray from
// the tap camera (the camera module's camera, else the engine's main camera, kept while it
// exists) cast against the chosen layers, every hit sorted nearest first. Each controller
// owns one helper; the last ray and hits stay readable until the next cast. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/graphics/Ray.h"
#include "engine/physics/Physics.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class GestureRecognizer;
}  // namespace engine

namespace qv {

class SceneTapHelper {
public:
    enum class InterfaceTest {
        // Taps over the interface reach the scene too.
        Off,
        // A tap over the interface is dropped.
        Strict,
        // Dropped unless inside the lower-left corner of the joystick (x below widthFrac of the
        // screen width, y below heightFrac of its height) with no interface object named under it.
        PassThrough,
    };

    // A sorted hit whose collider is held weakly, so a hit whose object a script destroyed
    // while an earlier hit was being reported reads as gone.
    struct Hit {
        engine::RaycastHit raw;
        engine::Ref<engine::Collider> collider;
        // The collider's object while it lives and is not on its way out; none otherwise.
        engine::GameObject* Object() const;
    };

    // The object a hit names: its collider's, else its transform's (hits made by scripts).
    static engine::GameObject* HitObject(const engine::RaycastHit& hit);

    static constexpr float kDefaultMaxDistance = 1000.0f;

    InterfaceTest interfaceTest = InterfaceTest::Strict;
    float penetrateWidthFrac = 0.4f;
    float penetrateHeightFrac = 0.8f;
    float maxDistance = kDefaultMaxDistance;
    uint32_t layerMask = engine::Physics::AllLayers;

    // False while the shared throttle runs; otherwise stamps it and answers true.
    static bool PassDebounce();
    // Whether the interface test lets a touch at the recogniser's location through.
    bool PassInterface(const engine::GestureRecognizer& recognizer) const;
    // The pass-through corner rule alone, for a touch over the interface.
    bool InPassThroughArea(glm::vec2 screenPoint, bool interfaceObjectUnder) const;

    // The camera of tap rays; kept while it exists.
    engine::Camera* TapCamera();
    // Ray through the screen point (depth 0) from the tap camera, every hit on the layers up
    // to maxDistance, nearest first. Empty without a camera.
    std::vector<Hit> Cast(glm::vec2 screenPoint);

    // The whole pattern for a recognised tap: throttle, interface test, then `gate` (a
    // controller's own conditions; empty passes), then the cast. Empty when any step drops it.
    std::vector<Hit> Tap(const engine::GestureRecognizer& recognizer, const std::function<bool()>& gate = {});

    const engine::Ray& LastRay() const { return lastRay_; }
    const std::vector<Hit>& LastHits() const { return lastHits_; }
    void Forget();

private:
    engine::Ref<engine::Camera> camera_;
    engine::Ray lastRay_;
    std::vector<Hit> lastHits_;
};

}  // namespace qv
