// Button: a selectable that raises onClick when clicked (pointer click with the left button, or
// submit while selected) while interactable. Main thread only.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    using ButtonClickedEvent = UIEvent<>;

    std::string TypeName() const override { return "Button"; }

    ButtonClickedEvent onClick;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;

    void Serialize(nlohmann::json& out, SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, SerializeReader& reader) override;

private:
    void Press();
};

}  // namespace engine
