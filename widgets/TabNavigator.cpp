#include "widgets/TabNavigator.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

namespace qv {

engine::Ref<engine::GameObject> TabNavigator::current_;

namespace {
TabItem* ItemOf(engine::GameObject* go) { return go ? go->GetComponent<TabItem>() : nullptr; }
}  // namespace

engine::GameObject* TabNavigator::Current() { return current_.get(); }

int TabNavigator::CurrentIndex() {
    TabItem* item = ItemOf(current_.get());
    return item ? item->index : -1;
}

void TabNavigator::SetSelect(engine::GameObject* tab) {
    if (tab == current_.get()) return;
    if (TabItem* old = ItemOf(current_.get())) old->DeSelect();
    current_ = tab;
    if (TabItem* item = ItemOf(tab)) item->BeSelect();
}

void TabNavigator::DeSelectObject(engine::GameObject* tab) {
    if (TabItem* item = ItemOf(tab)) item->DeSelect();
}

void TabNavigator::Start() {
    current_ = FirstSelect.get();
    if (TabItem* item = ItemOf(current_.get())) item->BeSelect();
    for (std::size_t i = 0; i < _Selectable.size(); ++i) {
        engine::Selectable* s = _Selectable[i].get();
        if (TabItem* item = ItemOf(s ? s->gameObject() : nullptr)) item->index = static_cast<int>(i);
    }
}

void TabNavigator::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    FirstSelect = reader.ReadRef<engine::GameObject>(in, "FirstSelect");
    _Selectable.clear();
    auto it = in.find("_Selectable");
    if (it != in.end() && it->is_array())
        for (const nlohmann::json& ref : *it) _Selectable.emplace_back(reader.ReadRef<engine::Selectable>(ref));
}

void TabItem::Awake() { Paint(NormalColor); }

void TabItem::Paint(const engine::Color& c) {
    if (auto* image = gameObject()->GetComponent<engine::Image>()) image->SetColor(c);
}

void TabItem::BeSelect() {
    Paint(SelectedColor);
    if (TabPage) TabPage->SetActive(true);
}

void TabItem::DeSelect() {
    Paint(NormalColor);
    if (TabPage) TabPage->SetActive(false);
}

void TabItem::OnSelect(engine::BaseEventData&) { TabNavigator::SetSelect(gameObject()); }

void TabItem::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    NormalColor = reader.ReadVec4(in, "NormalColor", NormalColor);
    SelectedColor = reader.ReadVec4(in, "SelectedColor", SelectedColor);
    TabPage = reader.ReadRef<engine::GameObject>(in, "TabPage");
}

}  // namespace qv
