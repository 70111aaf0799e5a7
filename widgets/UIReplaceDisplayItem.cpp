/*
 * Each record is owned by either the shown list or the free queue, and moves between them through
 * TakeItem and HideAt. AddOne counts a request and tries to serve it; requests that find no place
 * wait for a timer, a ForceHide or the per-frame check in Update. The user callbacks run inside
 * these steps and may call back in, so the lists are brought up to date before each callback.
 */
#include "widgets/UIReplaceDisplayItem.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace qv {

void UIReplaceDisplayItem::Awake() {
    // Set in Awake, so it must run before the first request: ShowNext hands this handler to each
    // timer.
    hideHandler_ = [this](const std::any& item) {
        if (const auto* ref = std::any_cast<engine::Ref<engine::GameObject>>(&item))
            if (engine::GameObject* go = ref->get()) ForceHide(go);
    };
}

void UIReplaceDisplayItem::Update() {
    timerManager_.OnUpdate(engine::Time::deltaTime);
    ReplaceExpired();
}

void UIReplaceDisplayItem::AddOne() {
    ++pendingCount_;
    // Compared as signed numbers, so a negative MaxCount means no places rather than a huge limit.
    if (static_cast<int64_t>(shownRecords_.size()) < MaxCount)
        ShowNext();
    else
        ReplaceExpired();
}

void UIReplaceDisplayItem::ForceHide(engine::GameObject* item) {
    if (!item) return;
    for (size_t i = 0; i < shownRecords_.size(); ++i) {
        if (shownRecords_[i]->ItemGo.get() != item) continue;
        // Hiding comes first, as ShowNext refuses while all places are taken.
        HideAt(i);
        ShowNext();
        return;
    }
}

std::vector<engine::GameObject*> UIReplaceDisplayItem::ShownItems() const {
    std::vector<engine::GameObject*> items;
    for (const auto& r : shownRecords_) items.push_back(r->ItemGo.get());
    return items;
}

void UIReplaceDisplayItem::ShowNext() {
    if (pendingCount_ < 1 || static_cast<int64_t>(shownRecords_.size()) >= MaxCount) return;
    DisplayRecord* record = TakeItem();
    if (!record) return;
    // Counted down only once a record was obtained, so a request that could not be served keeps
    // waiting.
    --pendingCount_;
    engine::Ref<engine::GameObject> item = record->ItemGo;
    engine::Ref<engine::Component> alive(this);
    if (OnShowNext) OnShowNext(item.get());
    // The callback may have destroyed this component; no member may be touched after that.
    if (!alive) return;
    // The callback may have hidden the item again; only a still shown record gets its timer.
    for (const auto& r : shownRecords_) {
        // `record` is only compared here, not followed, until it is found among the shown ones,
        // since it may have left the list during the callback.
        if (r.get() != record) continue;
        record->Timer = timerManager_.Wait(RemainSeconds, std::any(item), hideHandler_);
        break;
    }
}

UIReplaceDisplayItem::DisplayRecord* UIReplaceDisplayItem::TakeItem() {
    std::unique_ptr<DisplayRecord> record;
    // A reused item destroyed from outside is dropped; the next (or a new one) serves.
    while (!freeRecords_.empty() && !record) {
        record = std::move(freeRecords_.front());
        freeRecords_.pop_front();
        if (!record->ItemGo) record.reset();
    }
    if (!record) {
        engine::GameObject* prefab = Prefab.get();
        engine::GameObject* clone = prefab ? engine::Object::Instantiate(prefab, transform(), true) : nullptr;
        if (!clone) {
            engine::Debug::LogError("[UIReplaceDisplayItem] no Prefab to clone on " + gameObject()->name());
            return nullptr;
        }
        // Done once per clone; a reused item keeps the scale and rotation it was hidden with.
        clone->transform()->SetLocalScale(glm::vec3(1.0f));
        clone->transform()->SetLocalRotation(glm::quat(1, 0, 0, 0));
        record = std::make_unique<DisplayRecord>();
        record->ItemGo = clone;
    }
    record->StartTime = engine::Time::time;
    engine::GameObject* go = record->ItemGo.get();
    // Keeps the newest item last among its siblings, for reused items as well.
    go->transform()->SetAsLastSibling();
    go->SetActive(true);
    shownRecords_.push_back(std::move(record));
    return shownRecords_.back().get();
}

void UIReplaceDisplayItem::ReplaceExpired() {
    while (pendingCount_ > 0 && !shownRecords_.empty()) {
        // Records are appended as they are shown, so the front is the oldest and if it is too
        // young the rest are too. With MinSeconds 1, an item shown at 10.0 is not replaced at 10.4
        // but can be from 11.0.
        if (engine::Time::time - shownRecords_.front()->StartTime < MinSeconds) return;
        HideAt(0);
        ShowNext();
    }
}

void UIReplaceDisplayItem::HideAt(size_t index) {
    if (index >= shownRecords_.size()) return;
    std::unique_ptr<DisplayRecord> record = std::move(shownRecords_[index]);
    shownRecords_.erase(shownRecords_.begin() + static_cast<std::ptrdiff_t>(index));
    engine::Ref<engine::GameObject> item = record->ItemGo;
    if (engine::GameObject* go = item.get()) go->SetActive(false);
    if (record->Timer) {
        // The timer knows the item, not the particular show; left running, it would cut short the
        // item's next show after reuse.
        record->Timer->Stop();
        record->Timer = nullptr;
    }
    freeRecords_.push_back(std::move(record));
    if (OnHide) OnHide(item.get());
}

void UIReplaceDisplayItem::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    MaxCount = r.Read(in, "MaxCount", MaxCount);
    RemainSeconds = r.Read(in, "RemainSeconds", RemainSeconds);
    MinSeconds = r.Read(in, "MinSeconds", MinSeconds);
    if (in.contains("Prefab")) Prefab = r.ReadRef<engine::GameObject>(in, "Prefab");
}

}  // namespace qv
