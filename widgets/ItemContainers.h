// Item-grid slot parts.
// - UI_Item_Container frames one slot: a background first, the content at sibling index 1 and a
//   selection mark last, all children of the slot, switched and filled by its public methods.
//   Methods that look a child up by name log when it is missing and change nothing.
// - BackPackItemSaleSelect: a marker component with no fields and no behaviour.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace qv {

class UI_Item_Container : public engine::Component {
public:
    std::string TypeName() const override { return "UI_Item_Container"; }

    engine::Ref<engine::GameObject> BottomImage;
    engine::Ref<engine::GameObject> TopMarkImage;
    engine::Ref<engine::GameObject> contentObject;
    std::string BottomImageName = "Panel";
    std::string TopMarkName = "mark";
    std::string contentName = "content";

    void onChoosed();
    void unChoosed();
    // Clones the object as the slot's content (named `contentName`, sibling index 1).
    void setContent(engine::GameObject* object);
    // Gives the content child at index 1 the object's sprite when both have an image.
    void changeContent(engine::GameObject* object);
    // Needs the content child and changes nothing: what it should clear is not settled.
    void deleteContent();

    bool isChosen() const { return isChosen_; }

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    // The direct child of that name, or null (logged).
    engine::GameObject* Child(const std::string& name) const;
    void Mark(bool on);

    bool isChosen_ = false;
};

class BackPackItemSaleSelect : public engine::Component {
public:
    std::string TypeName() const override { return "BackPackItemSaleSelect"; }
};

}  // namespace qv
