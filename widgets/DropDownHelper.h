// DropDownHelper: lets scripts fill the drop-down on its object with text options, read and set
// its value and hear about changes. Options are collected in a pending list; an apply appends the
// whole pending list to the drop-down (the list stays filled, so a later apply appends it again).
// On start it listens to the drop-down's value changes and calls `OnOptionsChanged` with the new
// index as its only argument. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"
#include "engine/ui/Dropdown.h"

namespace qv {

class DropDownHelper : public engine::Component {
public:
    std::string TypeName() const override { return "DropDownHelper"; }

    engine::lua::LuaFunction OnOptionsChanged;

    void AddOption(const std::string& text, bool clearFirst, bool apply);
    void SetValue(int32_t value);
    // The chosen index; 0 without a drop-down.
    int32_t GetDropDownValue();

    const std::vector<engine::Dropdown::OptionData>& pending() const { return pending_; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    // The drop-down on this object, looked up once found; null (logged) without one.
    engine::Dropdown* Drop();

    std::vector<engine::Dropdown::OptionData> pending_;
    engine::Ref<engine::Dropdown> dropdown_;
    int listener_ = -1;
};

}  // namespace qv
