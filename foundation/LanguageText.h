// Components on panel elements that take their content from the languages when they start:
// LanguageText puts the localised text of (Type, ID) into the object's text element (a
// negative ID keeps the template's text); LanguageImage asks the UI to load the sprite of
// (CfgType, ImageId) into the object's image (an ImageId below 1 keeps the sprite). The
// templates set the fields. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "foundation/TextType.h"
#include "foundation/UIConfigTypeEnum.h"

namespace qv {

class LanguageService;

class LanguageText : public engine::Component {
public:
    std::string TypeName() const override { return "LanguageText"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    int32_t ID = 0;
    TextType Type = TextType::INTERFACE;
    LanguageService* Localization = nullptr;

protected:
    void Start() override;
};

class LanguageImage : public engine::Component {
public:
    std::string TypeName() const override { return "LanguageImage"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    int32_t ImageId = 0;
    UIConfigTypeEnum CfgType = UIConfigTypeEnum::UIOther;

    // Registers both components with the engine's component registry, for templates.
    static void RegisterComponents();

protected:
    void Start() override;
};

}  // namespace qv
