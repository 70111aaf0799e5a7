// ShowUIModel: the interface model previews. Each preview is a doll shown in a panel, either
// directly on the interface canvas or through a render texture filmed by the doll's own
// camera, under an integer id (the doll component's instance id). Previews of one side share
// a directional light, counted by use. Playing an animation returns to idle after it, once per
// id: a newer play or a removal replaces or cancels the pending return. A render-texture
// preview is tracked from its creation, so removing it before its model lands cancels it.
// A plain single object, made on first use. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "actors/AnimationCtrl.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaObjects.h"
#include "engine/tween/Tween.h"

namespace engine {
class GameObject;
class Light;
class RawImage;
class Transform;
}  // namespace engine

namespace qv {

class DollControl;

class ShowUIModel : public engine::lua::Referenced {
public:
    struct UILightInfo {
        int m_Side = 0;
        std::vector<int> m_IDList;
        engine::Ref<engine::Light> m_Light;
        int m_UseCount = 1;
    };

    static ShowUIModel& GetInst();

    // A canvas preview; the id. The forms without angles turn side 1 and 2 towards the centre.
    int CreateUIModel(int side, const std::string& modelName, int size, int x, int y, engine::Transform* parent);
    int CreateUIModel(int side, const std::string& modelName, int size, int x, int y, engine::Transform* parent,
                      glm::vec3 eulerAngles);
    // A render-texture preview; the id, at once, before the model has loaded.
    int CreateUIModelRT(int side, const std::string& modelName, bool withLight, int scalePercent,
                        glm::vec3 localPosition, glm::vec3 eulerAngles, engine::Transform* parent, int textureWidth,
                        int textureHeight, engine::RawImage* image, bool imageMask,
                        std::function<void(engine::GameObject*)> onComplete);

    void ModelPlayAnimation(int id, AnimType animType);
    float GetModelAnimationLength(int id, AnimType animType);
    void DollControlPlayAnimation(engine::GameObject* dollObject, AnimType animType);
    void SetRot(int id, float yaw);
    void SetPosAndRot(int id, glm::vec3 position, glm::quat rotation, glm::vec3 scale);
    void SetModelActive(int id, bool active);
    void IsSetCustomCtrlModel(int id, bool custom);
    engine::GameObject* GetTextureRTObj(int id);
    engine::GameObject* GetModelObj(int id);

    void SetLightOn(int key, bool on);
    void ModifyLight(int key, float intensity, float bounceIntensity);
    void ModifyLightRotation(int key, glm::vec3 eulerAngles);
    void ModifyLightTrans(int key, engine::Transform* node);

    void RemoveModelDoll(int id);
    void ClearAllModeDoll();

    // The canvas preview's scale for a size (the interface camera's size over the screen's
    // aspect against the reference).
    static float CanvasScale(int size);
    // Gives a preview object an interface rectangle shaped like its parent's (when the parent
    // has one), at the anchored position; an object that had a rectangle keeps it.
    static void FitToParentRect(engine::GameObject* object, glm::vec3 anchored);
    DollControl* Doll(int id) const;
    bool HasPreview(int id) const;
    const UILightInfo* LightInfo(int key) const;
    size_t PreviewCount() const { return m_DollDict.size(); }

    float ModelScaleSize = 4;
    int m_RTKeyOffset = 100;

private:
    void AcquireCanvasLight(int key, int id);
    void DropLightUse(int id);
    void CancelReturn(int id);

    std::map<int, UILightInfo> m_LightDict;
    std::map<int, engine::Ref<DollControl>> m_DollDict;
    // Render-texture previews whose model has not landed yet.
    std::map<int, engine::Ref<DollControl>> m_PendingRT;
    std::map<int, engine::TweenPtr> m_ReturnToIdle;
};

}  // namespace qv
