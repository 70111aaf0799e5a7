// DollControl: the stand of one character in a scene or an interface panel. It owns one pooled
// character model that lives under the shared actor root and copies the doll's pose each
// frame (unless the model is steered by someone else), an optional navigation agent and
// capsule, and for render-texture dolls a render texture shown in a raw image and filmed by
// the doll's own render-texture camera. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animation;
class GameObject;
class Material;
class NavMeshAgent;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace engine

namespace qv {

class VantaActorCtrl;

enum class DollTypeEnum : int {
    None = 0, Player = 1, Pet = 2, Monster = 3, Treasure = 4, ExploreArea = 5, OtherPlayer = 6,
    OtherTarget = 7, UIShow = 8, UIShowRt = 9, Npc = 10
};

class DollControl : public engine::Component {
public:
    using LoadedAction = std::function<void(DollControl*)>;

    std::string TypeName() const override { return "DollControl"; }

    static DollControl* CreateDollAsync(const std::string& modelName, int modelScale, const std::string& objName,
                                        engine::Transform* parent, glm::vec3 localPos, glm::vec3 localEuler,
                                        DollTypeEnum dollType, bool useNavAgent, bool bIsUIShow, bool addCapsule,
                                        LoadedAction ModelObjLoadOkAction, bool useRTCamera, int rtWidth,
                                        int rtHeight);
    static DollControl* CreateDoll(const std::string& modelName, int modelScale, const std::string& objName,
                                   engine::Transform* parent, DollTypeEnum dollType, bool useNavAgent, bool isUIShow,
                                   bool addCapsule);

    void TryReCreateDoll(const std::string& modelName, int modelScale, LoadedAction ModelObjLoadOkAction);
    void DeleteModel();
    // Releases everything the doll owns and destroys its object; a pending load is cancelled.
    void Release();
    void Die(bool withBox);
    void SetModelActive(bool active);

    void SetBornPos(float x, float y, float z, float yaw);
    void SetPosRot(glm::vec3 position, glm::quat rotation, bool disableAgent);
    void SetPosRotScale(glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    void SetRot(glm::vec3 euler);
    void SetPosOffset(glm::vec3 offset);
    void SetCustomCtrlModel(bool isCustom, bool syncBack);

    void SetImageRT(engine::RawImage* image, bool enableMask);
    void SetRTWidthAndHeight(int width, int height);
    void SetLayerID(int layer);
    void SetLayerID(const std::string& layerName);

    engine::GameObject* ModelObj() const { return m_ModelObj.get(); }
    engine::GameObject* DollObj() const { return m_DollObj.get(); }
    engine::NavMeshAgent* NavAgent() const { return m_NavAgent.get(); }
    engine::Animation* AniCtrl() const { return m_AniCtrl.get(); }
    engine::GameObject* TextureRTObj() const;
    VantaActorCtrl* ActorCtrl();
    void SetActorCtrl(VantaActorCtrl* ctrl);
    engine::RenderTexture* RTTexture() const { return m_RTTexture.get(); }
    int LoadHandle() const { return m_LoadHandle; }
    bool IsLoading() const { return m_LoadHandle != 0; }
    // The load that the doll started has ended (with or without a model).
    bool LoadEnded() const { return m_LoadEnded; }
    int LayerID() const { return m_LayerID; }
    int CullingMask() const { return m_CullingMask; }
    bool EnableMask() const { return m_bEnableMask; }

    // The model takes the doll's world position, local rotation and local scale.
    void SyncModelTransform();
    void UpdateRTImage();

    std::string ModelName;
    DollTypeEnum DollType = DollTypeEnum::None;
    bool IsUpdate = true;
    int ModelScale = 100;
    int HPOffsetY = 100;
    bool IsUIShow = false;
    bool IsCustomCtrlModel = false;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void InitDollAsync(const std::string& modelName, DollTypeEnum dollType, int modelScale, bool bIsUIShow,
                       LoadedAction done);
    void LoadModelAsync(bool isUpdatePos, std::function<void()> done);
    void LoadModelSync();
    void OnModelLoaded(VantaActorCtrl* actor, bool isUpdatePos);
    // The finish step of a load: the render texture for render-texture dolls (and the interface
    // layer when asked), then the caller. A release meanwhile cancelled the load, so it never runs.
    void FinishLoad(bool interfaceBranch, bool bIsUIShow, const LoadedAction& done);
    void AddAgentAndCapsule(bool useNavAgent, bool addCapsule);
    void DestroyDollObject();

    engine::Ref<VantaActorCtrl> m_ActorCtrl;
    engine::Ref<engine::Animation> m_AniCtrl;
    engine::Ref<engine::GameObject> m_ModelObj;
    engine::Ref<engine::GameObject> m_DollObj;
    engine::Ref<engine::NavMeshAgent> m_NavAgent;
    bool m_bEnableMask = true;
    std::shared_ptr<engine::RenderTexture> m_RTTexture;
    int m_LayerID = 0;
    int m_CullingMask = 0;
    int m_RTWidth = 500;
    int m_RTHeight = 500;
    engine::Ref<engine::RawImage> m_imageRT;
    // This doll's own copy of the shared image material, so its mask setting is its own.
    std::shared_ptr<engine::Material> m_ImageMaterial;
    int m_LoadHandle = 0;
    bool m_LoadEnded = false;
    bool m_Released = false;
};

}  // namespace qv
