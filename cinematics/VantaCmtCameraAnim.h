// The camera-animation command: flies the scene camera along an authored clip during a skill
// performance. It takes the camera from the camera module and the battle camera, places and
// mirrors the rig for the performing side, plays the clip under the name "CameraAnim" on the
// camera, and registers itself as the module's single running camera animation; when it ends,
// or when another camera animation starts, the rig and camera go back exactly where they were.
// A command whose animation was taken over no longer touches the rig or the camera. Main
// thread only.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "cinematics/VantaCmtBase.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class AnimationClip;
}  // namespace engine

namespace qv {

class CameraModule;

class VantaCmtCameraAnim : public VantaCmtBase {
public:
    enum class CameraStartPos : int { SELF = 0, TARGET = 1, SELF_CENTER = 2, TARGET_CENTER = 3, SELF_NO_ROTATE = 4 };
    static constexpr const char* kClipName = "CameraAnim";

    std::string TypeName() const override { return "VantaCmtCameraAnim"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    CameraStartPos StartPos = CameraStartPos::SELF;
    std::shared_ptr<engine::AnimationClip> m_kAnimClip;
    bool MirrorCamera = true;
    float FirstTime = 0;
    float ThirdTime = 0;

    void Init(VantaCmtTimeLineCtrl* timeline) override;
    void Play() override;
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;

    // The module's running animation is this command's.
    bool OwnsCamera() const;
    int32_t AnimId() const { return GetInstanceID(); }
    // 1 or -1: the left-right mirror of the performing side.
    float MirrorFactor() const;

protected:
    void Update() override;

private:
    void RestoreCamera();
    bool SkipMode() const;

    engine::Ref<engine::Animation> m_Player;
    glm::vec3 m_SavedPos{0.0f};
    glm::vec3 m_SavedParentPos{0.0f};
    glm::quat m_SavedParentRot{1, 0, 0, 0};
    glm::vec3 m_SlideStart{0.0f};
    glm::vec3 m_SlideEnd{0.0f};
    float m_Elapsed = 0;
    // A camera without a rig is logged once and leaves the command inert for the run.
    bool m_NoRig = false;
};

}  // namespace qv
