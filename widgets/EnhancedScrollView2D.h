// EnhancedScrollView2D: an endless carousel of data entries on the children of its object. The
// first and the last child are hidden spares, the others the visible slots; a step tweens every
// child to its neighbour's place while a spare enters filled with the next data index (indices
// wrap) and the child leaving becomes the new spare. Steps come from swipes on a ReScrollRect,
// from buttons and from clicks on a slot (several steps at `mRate` times the speed). Scripts
// fill slots with (slot, index) and hear the selection with (slot, index, settled), the self
// table first when set. A carousel with no data stands still. Main thread only.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace qv {

class ReScrollRect;

struct ScrollItem {
    int32_t id = 0;
    int32_t targetSibling = 0;
    int32_t viewIndex = -1;
    engine::Ref<engine::GameObject> mine;
    engine::Ref<engine::GameObject> leftNeighbor;
    engine::Ref<engine::GameObject> rightNeighbor;
};

struct ScrollItemParams {
    glm::vec2 anchorPos{0.0f};
    glm::vec2 size{0.0f};
};

class EnhancedScrollView2D : public engine::Component {
public:
    enum class ViewMoveType : int32_t { Positive = 1, Negative = 2 };
    enum class ScrollDirType : int32_t { Horizontal = 1, Vertical = 2 };
    static constexpr int32_t kMinCount = 5;
    static constexpr float kSwipePixels = 10;

    std::string TypeName() const override { return "EnhancedScrollView2D"; }

    int32_t selectIndex = 0;
    engine::lua::LuaFunction onInitializeItemLua;
    engine::lua::LuaFunction onItemSelectedLua;
    engine::Ref<ReScrollRect> scrollRect;
    float mDuration = 0.3f;
    float mRate = 2;
    bool shouldFilter = false;
    ScrollDirType m_dirType = ScrollDirType::Vertical;

    // `count` data entries; 0 (or less) fills the slots once and never steps.
    void InitItems(int32_t count);
    void OnButtonClicked(ViewMoveType type);
    void OnItemClicked(const std::string& name);
    bool GetMoveFlag() const { return moving_; }
    void SetSelf(engine::lua::LuaTable self) { self_ = std::move(self); }

    const std::vector<ScrollItem>& items() const { return items_; }
    // The visible items, by position (indices into items()).
    const std::vector<size_t>& visible() const { return visible_; }
    const std::vector<ScrollItemParams>& slots() const { return slots_; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HookScrollRect();
    void StartStep(ViewMoveType type);
    void EndStep();
    int32_t EnteringIndex(ViewMoveType type) const;
    // Queued steps run mRate times faster (a rate of 0 or less leaves them at mDuration).
    float StepLength() const { return stepsWanted_ < 2 || mRate <= 0 ? mDuration : mDuration / mRate; }
    void Fill(engine::GameObject* slot, int32_t index);
    void ReportSelection(bool settled);
    engine::Task NextStepAtEndOfFrame(ViewMoveType type);
    static glm::vec2 PointerPosition();
    void OnPress();
    void OnRelease();

    std::vector<ScrollItem> items_;
    std::vector<size_t> visible_;
    std::vector<ScrollItemParams> slots_;
    size_t tail_ = 0;
    glm::vec2 tailHome_{0.0f};
    size_t head_ = 0;
    glm::vec2 headHome_{0.0f};
    bool moving_ = false;
    float stepTime_ = 0;
    ViewMoveType moveType_ = ViewMoveType::Positive;
    int32_t dataCount_ = 8;
    glm::vec2 pressPos_{0.0f};
    glm::vec2 releasePos_{0.0f};
    int32_t stepsWanted_ = 1;
    int32_t stepsDone_ = 0;
    engine::lua::LuaTable self_;
    bool hooked_ = false;
};

}  // namespace qv
