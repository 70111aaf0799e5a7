/*
 * Fills a text or image element once, in Start, from the fields that Deserialize read from the
 * template. Text comes straight from LanguageService, while the sprite goes through its
 * setImageSprite link; a later language change does not update elements that have already started.
 */
#include "foundation/LanguageText.h"

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/LanguageService.h"

namespace qv {

void LanguageText::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    engine::Component::Serialize(out, writer);
    out["ID"] = ID;
    // Stored as a number, so renumbering TextType would change what saved templates mean.
    out["Type"] = static_cast<int32_t>(Type);
}

void LanguageText::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    ID = reader.Read(in, "ID", ID);
    Type = static_cast<TextType>(reader.Read(in, "Type", static_cast<int32_t>(Type)));
}

void LanguageText::Start() {
    if (ID < 0) return;
    // Not owned; the pointer is valid only until the service is cleared or reset.
    Localization = &LanguageService::Instance();
    std::string text = Localization->GetFromFile(Type, ID);
    if (auto* element = gameObject()->GetComponent<engine::Text>()) element->SetText(text);
}

void LanguageImage::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    engine::Component::Serialize(out, writer);
    out["ImageId"] = ImageId;
    out["CfgType"] = static_cast<int32_t>(CfgType);
}

void LanguageImage::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    ImageId = reader.Read(in, "ImageId", ImageId);
    CfgType = static_cast<UIConfigTypeEnum>(reader.Read(in, "CfgType", static_cast<int32_t>(CfgType)));
}

void LanguageImage::Start() {
    // The default of 0 is skipped here, whereas LanguageText looks up its default ID 0.
    if (ImageId < 1) return;
    const auto& set = LanguageService::links().setImageSprite;
    if (set) set(gameObject()->GetComponent<engine::Image>(), static_cast<int32_t>(CfgType), ImageId, 0);
}

// Must run before templates naming either component are read.
void LanguageImage::RegisterComponents() {
    engine::ComponentRegistry::Register<LanguageText>("LanguageText");
    engine::ComponentRegistry::Register<LanguageImage>("LanguageImage");
}

}  // namespace qv
