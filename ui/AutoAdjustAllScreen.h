// Marker components of panel templates: AutoAdjustAllScreen tells the panel factory which
// screen edge an element keeps on screens wider than 2:1; UIButtonHelper holds the normal and
// gray sprites the UI tools swap on a button. Neither has behaviour. Main thread only.
#pragma once

#include <memory>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"

namespace qv {

enum class AllScreenAlignment { NONE = 0, LEFT = 1, RIGHT = 2, LEFT_AND_RIGHT = 3 };

class AutoAdjustAllScreen : public engine::Component {
public:
    std::string TypeName() const override { return "AutoAdjustAllScreen"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    AllScreenAlignment Align = AllScreenAlignment::NONE;
};

class UIButtonHelper : public engine::Component {
public:
    std::string TypeName() const override { return "UIButtonHelper"; }

    std::shared_ptr<engine::Sprite> normal;
    std::shared_ptr<engine::Sprite> gray;
};

}  // namespace qv
