// UIReplaceDisplayItem: shows up to `MaxCount` items at once from a count of waiting show
// requests. Each shown item hides itself `RemainSeconds` after it was shown; with every place
// taken, the oldest item gives way to a waiting request once it has been shown `MinSeconds`.
// Hidden items wait in a first-in first-out queue and are reused before a new clone of `Prefab`
// is made. All times are scaled game time (its own timer manager, ticked each frame). Main
// thread only.
#pragma once

#include <any>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"

namespace qv {

class UIReplaceDisplayItem : public engine::Component {
public:
    using ItemCallback = std::function<void(engine::GameObject* item)>;

    struct DisplayRecord {
        engine::Ref<engine::GameObject> ItemGo;
        float StartTime = 0;
        TimerMgr::TimerPtr Timer;
    };

    std::string TypeName() const override { return "UIReplaceDisplayItem"; }

    int32_t MaxCount = 0;
    float RemainSeconds = 0;
    float MinSeconds = 0;
    engine::Ref<engine::GameObject> Prefab;
    ItemCallback OnShowNext;
    ItemCallback OnHide;

    void AddOne();
    // Hides the item when it is shown (its timer stopped) and lets a waiting request take its place.
    void ForceHide(engine::GameObject* item);

    int pendingCount() const { return pendingCount_; }
    // The shown items, oldest first.
    std::vector<engine::GameObject*> ShownItems() const;
    size_t FreeCount() const { return freeRecords_.size(); }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowNext();
    // A record for a new show, or null (logged) when no item can be made.
    DisplayRecord* TakeItem();
    void ReplaceExpired();
    void HideAt(size_t index);

    std::vector<std::unique_ptr<DisplayRecord>> shownRecords_;
    std::deque<std::unique_ptr<DisplayRecord>> freeRecords_;
    int pendingCount_ = 0;
    TimerMgr timerManager_;
    std::function<void(const std::any&)> hideHandler_;
};

}  // namespace qv
