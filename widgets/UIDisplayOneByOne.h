// UIDisplayOneByOne: shows pooled items one at a time from a queue of show requests. Each show
// takes an item from its pool "_" (two made at once, children of this object), puts it at this
// object's origin, hands it to `OnShowItem` and replaces the item shown before. Shows are at
// least `MiniInterval` seconds of scaled time apart; with `AutoRecycleTime` above 0 the item goes
// back to the pool that long after it was shown (its own timer manager, ticked with the scaled
// frame time). A `Recycle` of the item stops its pending auto-recycle, so the timer can never
// give back a later show's item or an item twice. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "foundation/TimerMgr.h"

namespace qv {

class GameObjectPool;

class UIDisplayOneByOne : public engine::Component {
public:
    using ItemCallback = std::function<void(engine::GameObject* item)>;

    UIDisplayOneByOne();
    ~UIDisplayOneByOne() override;
    std::string TypeName() const override { return "UIDisplayOneByOne"; }

    // The item template object; must be set before the component wakes: the pool clones it at once.
    engine::Ref<engine::GameObject> Prefab;
    float MiniInterval = 0;
    float AutoRecycleTime = -1;
    ItemCallback OnShowItem;

    void ShowOne();
    void Recycle(engine::GameObject* item);

    int pendingCount() const { return pendingCount_; }
    engine::GameObject* currentItem() const { return currentItem_.get(); }
    GameObjectPool* pool() const { return itemPool_.get(); }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowNext();
    void ScheduleNext(float delay);

    std::unique_ptr<GameObjectPool> itemPool_;
    float lastShowTime_ = 0;
    int pendingCount_ = 0;
    engine::Ref<engine::GameObject> currentItem_;
    TimerMgr::TimerPtr autoRecycleTimer_;
    engine::Ref<engine::GameObject> autoRecycleItem_;
    TimerMgr timerManager_;
};

}  // namespace qv
