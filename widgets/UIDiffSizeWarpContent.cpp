#include "widgets/UIDiffSizeWarpContent.h"

#include "engine/core/Debug.h"
#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace qv {

void UIDiffSizeWarpContent::AddItem(int index, glm::vec2 size) {
    engine::GameObject* item = nullptr;
    if (itemTemplate) {
        item = engine::Object::Instantiate(itemTemplate.get(), gameObject()->transform());
    } else {
        item = engine::GameObject::Create("Item");
        item->transform()->SetParent(gameObject()->transform(), false);
    }
    if (!item) {
        engine::Debug::LogError("[UIDiffSizeWarpContent]cannot make the item of index " + std::to_string(index));
        return;
    }
    item->SetName("Item" + std::to_string(index));
    item->SetActive(true);
    auto* rect = item->EnsureTransform<engine::RectTransform>();
    // Anchored at the top, each item right below the one before.
    rect->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect->SetPivot({0.5f, 1.0f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({0.0f, -height_});
    height_ += size.y;
    items_.push_back({item, index, size});
    if (onInitializeItem) onInitializeItem(item, index);
}

void UIDiffSizeWarpContent::RemoveAllItems() {
    for (Item& item : items_) {
        // Hidden now, destroyed at the end of the frame.
        if (item.object) {
            item.object->SetActive(false);
            engine::Object::Destroy(item.object.get());
        }
    }
    items_.clear();
    height_ = 0;
}

std::vector<engine::GameObject*> UIDiffSizeWarpContent::Items() const {
    std::vector<engine::GameObject*> out;
    for (const Item& item : items_) out.push_back(item.object.get());
    return out;
}

}  // namespace qv
