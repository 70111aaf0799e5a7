// Tabs: a row of selectable nodes where the selected one takes its selected colour and shows its
// page while the others take their normal colour and hide theirs.
// - TabNavigator: on start makes `FirstSelect` the current tab and numbers its `_Selectable`.
//   The current tab is one for the whole class, shared by every navigator, so selecting a tab in
//   one deselects the current tab of another. It is held as a weak handle: a tab destroyed with
//   its panel is skipped rather than touched.
// - TabItem: the colours and page of one tab; becoming selected (click or navigation) selects it.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Color.h"
#include "engine/ui/EventHandlers.h"

namespace engine {
class GameObject;
class Selectable;
}  // namespace engine

namespace qv {

class TabNavigator : public engine::Component {
public:
    std::string TypeName() const override { return "TabNavigator"; }

    std::vector<engine::Ref<engine::Selectable>> _Selectable;
    engine::Ref<engine::GameObject> FirstSelect;

    // Makes the node the current tab; the current one again changes nothing.
    static void SetSelect(engine::GameObject* tab);
    static void DeSelectObject(engine::GameObject* tab);
    // The current tab node, null once it is destroyed; its index, -1 without one.
    static engine::GameObject* Current();
    static int CurrentIndex();

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Start() override;

private:
    static engine::Ref<engine::GameObject> current_;
};

class TabItem : public engine::Component, public engine::ISelectHandler {
public:
    std::string TypeName() const override { return "TabItem"; }

    engine::Color NormalColor = engine::Colors::white;
    engine::Color SelectedColor = engine::Colors::white;
    int index = 0;
    engine::Ref<engine::GameObject> TabPage;

    void BeSelect();
    void DeSelect();
    void OnSelect(engine::BaseEventData& e) override;

    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;

private:
    void Paint(const engine::Color& c);
};

}  // namespace qv
