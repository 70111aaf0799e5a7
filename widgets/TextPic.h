// Rich text whose links can be clicked: `onHrefClick` is raised with the clicked link's target.
// The link hit-testing of the drawn text is not part of this component yet; the event is what
// its users bind. Main thread only.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace qv {

class TextPic : public engine::Text {
public:
    std::string TypeName() const override { return "TextPic"; }
    engine::UIEvent<std::string> onHrefClick;
};

}  // namespace qv
