/*
 * Keeps the parts of an item slot in a fixed child order: background first, content at index 1,
 * choice mark last. Start builds the frame, setContent puts a copy of an object between the two,
 * and changeContent relies on that index to swap the picture. The mark is found again by the name
 * Start gave it, so TopMarkName must not change afterwards.
 */
#include "widgets/ItemContainers.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"

namespace qv {

void UI_Item_Container::Start() {
    // The slot starts unchosen with its mark hidden, so onChoosed has a lasting effect only after
    // Start.
    isChosen_ = false;
    if (engine::GameObject* bottom = BottomImage.get()) {
        bottom->SetName(BottomImageName);
        bottom->transform()->SetParent(transform());
        bottom->transform()->SetAsFirstSibling();
        bottom->transform()->SetLocalScale(glm::vec3(1.0f));
    }
    if (engine::GameObject* mark = TopMarkImage.get()) {
        mark->SetName(TopMarkName);
        mark->SetActive(false);
        mark->transform()->SetParent(transform());
        mark->transform()->SetAsLastSibling();
        mark->transform()->SetLocalScale(glm::vec3(1.0f));
    }
}

// Returns the first child with the name, so names should be unique within a slot; a miss is logged
// and gives null.
engine::GameObject* UI_Item_Container::Child(const std::string& name) const {
    for (engine::GameObject* child : gameObject()->ChildObjects())
        if (child->name() == name) return child;
    engine::Debug::LogError("[UI_Item_Container] no child " + name + " under " + gameObject()->name());
    return nullptr;
}

void UI_Item_Container::Mark(bool on) {
    // The state changes even when no mark node is found.
    isChosen_ = on;
    if (engine::GameObject* mark = Child(TopMarkName)) mark->SetActive(on);
}

void UI_Item_Container::onChoosed() { Mark(true); }

void UI_Item_Container::unChoosed() { Mark(false); }

void UI_Item_Container::setContent(engine::GameObject* object) {
    contentObject = object;
    if (!object) return;
    engine::GameObject* clone = engine::Object::Instantiate(object);
    if (!clone) return;
    clone->SetName(contentName);
    clone->transform()->SetParent(transform());
    clone->transform()->SetSiblingIndex(1);
    // Set after the move under the slot, so the scale is 1 relative to the slot whatever the
    // source object had.
    clone->transform()->SetLocalScale(glm::vec3(1.0f));
}

void UI_Item_Container::changeContent(engine::GameObject* object) {
    auto* from = object ? object->GetComponent<engine::Image>() : nullptr;
    // With fewer than two children there is nothing at index 1, for example when only the
    // background is present.
    if (!from || transform()->childCount() < 2) return;
    engine::Transform* second = transform()->GetChild(1);
    if (auto* to = second->gameObject()->GetComponent<engine::Image>()) to->SetSprite(from->sprite());
}

void UI_Item_Container::deleteContent() { Child(contentName); }

void UI_Item_Container::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    if (in.contains("BottomImage")) BottomImage = r.ReadRef<engine::GameObject>(in, "BottomImage");
    if (in.contains("TopMarkImage")) TopMarkImage = r.ReadRef<engine::GameObject>(in, "TopMarkImage");
    // These names must be read before Start, which hands the first two to the nodes.
    BottomImageName = r.Read(in, "BottomImageName", BottomImageName);
    TopMarkName = r.Read(in, "TopMarkName", TopMarkName);
    contentName = r.Read(in, "contentName", contentName);
}

}  // namespace qv
