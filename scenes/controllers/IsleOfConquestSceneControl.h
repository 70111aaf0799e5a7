// IsleOfConquestSceneControl: the island conquest map's controller. On top of the character
// controller's dolls and bubbles it creates player dolls that walk point paths by tweens (one
// walk per id, see PathWalk), plays their animations, lets the follow camera follow a target,
// turns taps and pans into three multicast callbacks the scripts attach handlers to, keeps the
// point the camera looks at inside the map bounds while panning, and answers whether a node is
// on screen and where an interface pointer toward a target sits. One live instance, Instance().
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "actors/AnimationCtrl.h"
#include "actors/movement/PathWalk.h"
#include "engine/core/Ref.h"
#include "engine/input/MulticastEvent.h"
#include "render/CameraComponents.h"
#include "scenes/controllers/SceneCharCtrl.h"

namespace engine {
class Camera;
class GameObject;
class PanRecognizer;
class TapRecognizer;
class Transform;
}  // namespace engine

namespace qv {

class HeadLookCameraConfig;

class IsleOfConquestSceneControl : public SceneCharCtrl {
public:
    using LoadedFunc = std::function<void(engine::GameObject*)>;
    using TapHandler = std::function<void(engine::GameObject*)>;
    using PanHandler = std::function<void(float, float)>;

    IsleOfConquestSceneControl();
    ~IsleOfConquestSceneControl() override;
    std::string TypeName() const override { return "IsleOfConquestSceneControl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The live controller, or null.
    static IsleOfConquestSceneControl* Instance();

    // Scene values.
    engine::Ref<engine::Transform> m_dollRoot;
    float WalkSpeed = 8;
    float DragSpeed = 0.008f;
    std::vector<float> RandomHeightList;
    // Run every frame when set (scripts).
    std::function<void()> UpdateFun;

    engine::MulticastEvent<engine::GameObject*> OnGestureTapCallback;
    engine::MulticastEvent<float, float> OnGesturePanCallback;
    engine::MulticastEvent<float, float> OnGesturePanCompleteCallback;

    // ---- players and walks ----
    // A doll already registered under the id is left as it is (no load, no callback). Once
    // loaded, the model is steered from outside (IsCustomCtrlModel) unless `onLoaded` started a
    // walk for the id, whose model moves with the doll until the walk ends.
    void CreatePlayer(const std::string& id, const std::string& modelName, float scale, LoadedFunc onLoaded);
    void MovePlayer(const std::string& id, const std::vector<float>& path, std::function<void()> onFinish);
    void PlayPlayerAnime(int id, AnimType kind, bool stopDie = false);
    // Stops every walk, then the character controller's clear (dolls, bubbles, chats).
    void Clear() override;
    // False (logged) without a follow camera on this object.
    bool CameraFollowTarget(engine::Transform* target);
    static float Lua_GetRandomHeight();

    // ---- view questions ----
    // On screen: viewport x and y in [0, 1] and in front of the camera.
    bool IsInFrustum(engine::Transform* node);
    void SetPointerRot(engine::Transform* target, engine::Transform* pointer);
    std::optional<glm::vec3> GetNearPlanePoint(engine::Transform* target);
    glm::vec3 GetFocusPoint();

    // ---- bounds and script handlers ----
    // An empty array keeps the corners (logged); an unpaired last number is ignored.
    void ComputeSceneBound(const std::vector<float>& points);
    // False (logged) without a live controller or for an odd-length array; nothing changes then.
    static bool Lua_InitSceneBound(const std::vector<float>& points);
    // Adds a set of handlers to the live controller (each may be empty); false (logged) when
    // one is given and no controller lives.
    static bool Lua_RegisterGestureEventHandlers(TapHandler tap, PanHandler pan, PanHandler panComplete);
    // Removes every set registered on the live controller and forgets all sets.
    static void Lua_ClearGestureEventHandlers();
    static size_t RegisteredHandlerSets();

    // ---- the recognisers' handlers (public so a scene driver can feed them) ----
    void OnTap(engine::TapRecognizer& tap);
    void OnPan(engine::PanRecognizer& pan);
    void OnPanComplete(engine::PanRecognizer& pan);

    engine::Camera* CurCamera();
    HeadLookCameraConfig* HeadLook();
    engine::Camera* UiCamera();

    glm::vec3 PanStep() const { return m_PanStep; }
    glm::vec3 DefaultLookOffset() const { return m_DefaultLookOffset; }
    glm::vec3 BoundMinXMaxZ() const { return m_BoundMinXMaxZ; }
    glm::vec3 BoundMaxXMinZ() const { return m_BoundMaxXMinZ; }
    const std::vector<float>& BoundPoints() const { return m_BoundPoints; }
    bool IsWalking(const std::string& id) const;
    size_t WalkCount() const { return m_WalkTasks.size(); }
    float SavedDistancePect() const { return m_SavedDistancePect; }
    engine::TapRecognizer& TapRecognizer() { return *m_TapRecognizer; }
    engine::PanRecognizer& PanRecognizer() { return *m_PanRecognizer; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StopWalk(const std::string& id);
    void StopAllWalks();
    glm::vec3 ToCameraAxes(const glm::vec3& world);
    glm::vec3 ToWorldAxes(const glm::vec3& local);

    glm::vec3 m_PanStep{0.0f};
    glm::vec3 m_DefaultLookOffset{0, 1, 0};
    std::map<std::string, PathWalk::StatePtr> m_WalkTasks;
    float m_SavedDistancePect = 0;
    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
    engine::Ref<engine::Camera> m_SceneCamera;
    std::shared_ptr<HeadLookCameraConfig> m_HeadLookConfig;
    glm::vec3 m_BoundMinXMaxZ{0.0f};
    glm::vec3 m_BoundMaxXMinZ{0.0f};
    std::vector<float> m_BoundPoints;
    engine::Ref<engine::Camera> m_UiCamera;
    glm::vec2 m_ScreenCenter{0.5f, 0.5f};
    CameraNearPlane m_NearPlane;
    bool m_Created = false;
};

}  // namespace qv
