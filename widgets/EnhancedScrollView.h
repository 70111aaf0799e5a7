// EnhancedScrollView: a ring of scene objects (named children, each with a renderer, a collider
// and a ScrollViewItem) turned like a carousel. A swipe (the gesture kit's pan) moves every item
// to its left or right neighbour's world pose and material colour over 0.3 s; the item nearest
// the main camera is the centre, reported at the start and the end of each slide, and a tap on
// it (a ray cast from the main camera, nearest hit first, behind the shared click throttle)
// reports a click. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class PanRecognizer;
class TapRecognizer;
}  // namespace engine

namespace qv {

enum class SlideType : int32_t { Left = 0, Right = 1, Up = 2, Down = 3 };

struct Neighbor {
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;
};

// One item of the ring: runs its own move to a neighbour's pose.
class ScrollViewItem : public engine::Component {
public:
    static constexpr float kMoveSeconds = 0.3f;
    std::string TypeName() const override { return "ScrollViewItem"; }

    Neighbor neighbor;

    // Moves toward the right (Right) or left (Left) neighbour; Up and Down keep the previous
    // target, and with none yet they do nothing.
    void StartMove(SlideType type);
    bool moving() const { return moving_; }

    // World position, world rotation and the "_Color" of the shared material.
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        glm::vec4 color{0.0f};
        bool hasColor = false;
    };
    static Pose PoseOf(engine::GameObject* go);
    static void ApplyPose(engine::GameObject* go, const Pose& pose);

private:
    engine::Ref<engine::GameObject> target_;
    bool moving_ = false;
    Pose targetPose_;
};

class EnhancedScrollView : public engine::Component {
public:
    using CenterCallback = std::function<void(engine::GameObject*, bool, int32_t)>;
    using ClickCallback = std::function<void(engine::GameObject*)>;
    static constexpr float kTapSeconds = 0.5f;
    static constexpr float kTapCentimetres = 5;
    static constexpr float kRayLength = 1000;

    std::string TypeName() const override { return "EnhancedScrollView"; }

    float dragOffset = 3;
    std::vector<engine::Ref<ScrollViewItem>> scrollViewItems;
    float playTime = 0.3f;
    int32_t centerIndex = -1;
    CenterCallback CenterFunc;
    ClickCallback ClickFunc;

    // False, naming the first missing object in `error`, when a name matches no object below
    // the carousel: it stays not ready, holding the items found before it.
    bool InitScroll(const std::vector<std::string>& names, int32_t index, std::string* error = nullptr);
    void StartSliding(SlideType type);
    engine::GameObject* GetCenterObj();
    // False when no object of that name is below the carousel.
    bool SetPageGrayState(const std::string& name, int32_t state);
    void ShowColliders() { SetColliders(true); }
    void HideColliders() { SetColliders(false); }
    void SetCanSlide(bool ready) { ready_ = ready; }

    bool ready() const { return ready_; }
    bool sliding() const { return sliding_; }
    // The gesture handlers, reached by the kit's reports (and by tests).
    void OnTap(glm::vec2 screenPoint, bool overUI);
    void OnPan();
    void OnPanComplete(glm::vec2 start, glm::vec2 end, bool overUI);

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void JumpTo(int32_t index);
    void SetColliders(bool on);
    void RemoveRecognizers();

    bool ready_ = false;
    bool sliding_ = false;
    float slideTime_ = 0;
    std::shared_ptr<engine::TapRecognizer> tap_;
    std::shared_ptr<engine::PanRecognizer> pan_;
    bool panning_ = false;
};

}  // namespace qv
