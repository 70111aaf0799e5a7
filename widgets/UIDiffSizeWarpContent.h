// A list of items of different sizes, laid out top to bottom under the component's object: each
// AddItem makes an item object from `itemTemplate` (a child object kept inactive as the
// pattern), sizes it, places it below the previous ones and binds it to its data index through
// `onInitializeItem`. Every item keeps its object (no recycling yet). Main thread only.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace qv {

class UIDiffSizeWarpContent : public engine::Component {
public:
    std::string TypeName() const override { return "UIDiffSizeWarpContent"; }

    // Called with (item object, data index) when an item object is bound to an index.
    std::function<void(engine::GameObject*, int)> onInitializeItem;
    // The pattern each item is made from.
    engine::Ref<engine::GameObject> itemTemplate;

    // Appends an item of that size at the bottom and lays the list out.
    void AddItem(int index, glm::vec2 size);
    // Destroys every item object; the list is empty afterwards.
    void RemoveAllItems();

    size_t ItemCount() const { return items_.size(); }
    // The item objects, top first (null for one destroyed from outside).
    std::vector<engine::GameObject*> Items() const;
    float ContentHeight() const { return height_; }

private:
    struct Item {
        engine::Ref<engine::GameObject> object;
        int index;
        glm::vec2 size;
    };
    std::vector<Item> items_;
    float height_ = 0;
};

}  // namespace qv
