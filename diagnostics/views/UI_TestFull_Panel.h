// UI_TestFull_Panel: a layout test panel that writes, every frame, where its close button sits
// (world, local and anchored position) and the interface camera's orthographic size into its
// description text, for checking the layout on different screens. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace qv {

class UI_TestFull_Panel : public engine::Component {
public:
    std::string TypeName() const override { return "UI_TestFull_Panel"; }

    engine::Ref<engine::Text> Text_Desc;
    engine::Ref<engine::Button> Button_Close;
    // Wired by the panel's template; the description does not use them.
    engine::Ref<engine::Text> Text_Close;
    engine::Ref<engine::Camera> UI_Camera;
    engine::Ref<engine::Text> Text_Change;

    // The description for the close button and the interface camera's size; empty when the
    // button is missing.
    std::string Describe() const;

protected:
    void Update() override;
};

}  // namespace qv
