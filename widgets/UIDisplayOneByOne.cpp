/*
 * Serves show requests one at a time: ShowOne counts a request, and ShowNext uses one up, gives
 * back the item on display and spawns the next from the pool built in Awake. ShowNext keeps the
 * chain going by scheduling itself again after each show. Two clocks are at work: Invoke delays
 * the next show, while timerManager_, ticked in Update, drives the auto-recycle. Both an
 * auto-recycle and a replacement go through Recycle.
 */
#include "widgets/UIDisplayOneByOne.h"

#include "engine/assets/Template.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "resources/GameObjectPool.h"

namespace qv {

UIDisplayOneByOne::UIDisplayOneByOne() = default;
UIDisplayOneByOne::~UIDisplayOneByOne() = default;

void UIDisplayOneByOne::Awake() {
    std::shared_ptr<engine::Template> tree;
    if (engine::GameObject* prefab = Prefab.get())
        tree = std::make_shared<engine::Template>(prefab->name(), engine::ObjectTree::Write(prefab));
    else
        engine::Debug::LogError("[UIDisplayOneByOne] no Prefab on " + gameObject()->name());
    itemPool_ = std::make_unique<GameObjectPool>(
        "_", std::move(tree), 2,
        [](engine::GameObject* item) {
            item->transform()->SetLocalScale(glm::vec3(1.0f));
            item->transform()->SetLocalPosition(glm::vec3(0.0f));
        },
        false, gameObject(), false);
}

void UIDisplayOneByOne::Update() { timerManager_.OnUpdate(engine::Time::deltaTime); }

void UIDisplayOneByOne::ShowOne() {
    // Only a request that finds the count at 0 starts the chain; later ones just raise the count
    // and wait for the scheduled calls.
    if (pendingCount_++ == 0) ShowNext();
}

void UIDisplayOneByOne::ScheduleNext(float delay) {
    Invoke("ShowNext", delay, [this] { ShowNext(); });
}

void UIDisplayOneByOne::ShowNext() {
    if (pendingCount_ < 1) return;
    const float now = engine::Time::time;
    if (pendingCount_ == 1) {
        // With MiniInterval 0.5, a last show at 10.0 and now 10.2, the lone request waits another
        // 0.3 s. It stays counted, so the delayed call still finds it.
        const float wait = MiniInterval - (now - lastShowTime_);
        if (wait > 0) {
            ScheduleNext(wait);
            return;
        }
    }
    if (engine::GameObject* shown = currentItem_.get()) Recycle(shown);
    // Recycle has already stopped the timer of the item it took; one can still be left here if
    // that item was destroyed meanwhile.
    if (autoRecycleTimer_) {
        autoRecycleTimer_->Stop();
        autoRecycleTimer_ = nullptr;
        autoRecycleItem_ = nullptr;
    }
    // The request is spent even when the spawn below yields nothing.
    --pendingCount_;
    engine::GameObject* item = itemPool_ ? itemPool_->Spawn(glm::vec3(0.0f), glm::quat(1, 0, 0, 0)) : nullptr;
    currentItem_ = item;
    if (item) {
        if (auto* rect = dynamic_cast<engine::RectTransform*>(item->transform()))
            rect->SetAnchoredPosition3D(glm::vec3(0.0f));
        engine::Ref<engine::Component> alive(this);
        if (OnShowItem) OnShowItem(item);
        // OnShowItem may destroy this component, so no member is touched unless the reference
        // still holds.
        if (!alive) return;
    }
    lastShowTime_ = now;
    if (AutoRecycleTime > 0 && item) {
        engine::Ref<engine::GameObject> target(item);
        autoRecycleItem_ = target;
        autoRecycleTimer_ = timerManager_.Wait(AutoRecycleTime, [this, target] {
            // The timer is spent: forget it first so Recycle does not stop it a second time.
            autoRecycleTimer_ = nullptr;
            autoRecycleItem_ = nullptr;
            if (engine::GameObject* go = target.get()) Recycle(go);
        });
    }
    // Scheduled even with no request left; ShowNext then returns at once.
    ScheduleNext(MiniInterval);
}

void UIDisplayOneByOne::Recycle(engine::GameObject* item) {
    if (!item) return;
    // Forgotten before it goes back, so the next ShowNext does not return the same item again.
    if (item == currentItem_.get()) currentItem_ = nullptr;
    // The pending auto-recycle belongs to this item: it must not fire once the item is back.
    if (autoRecycleTimer_ && item == autoRecycleItem_.get()) {
        autoRecycleTimer_->Stop();
        autoRecycleTimer_ = nullptr;
        autoRecycleItem_ = nullptr;
    }
    if (itemPool_) itemPool_->UnSpawn(item);
}

void UIDisplayOneByOne::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    // A Prefab set earlier survives data that lacks the key.
    if (in.contains("Prefab")) Prefab = r.ReadRef<engine::GameObject>(in, "Prefab");
    MiniInterval = r.Read(in, "MiniInterval", MiniInterval);
    AutoRecycleTime = r.Read(in, "AutoRecycleTime", AutoRecycleTime);
}

}  // namespace qv
