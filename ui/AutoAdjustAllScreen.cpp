/*
 * Saves the alignment as a plain integer and reads it back with a cast, passing 0 (NONE) as the
 * fallback value.
 */
#include "ui/AutoAdjustAllScreen.h"

#include "engine/core/Serialization.h"

namespace qv {

void AutoAdjustAllScreen::Serialize(nlohmann::json& out, engine::SerializeWriter& /*writer*/) const {
    out["Align"] = static_cast<int>(Align);
}

void AutoAdjustAllScreen::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    Align = static_cast<AllScreenAlignment>(reader.Read<int>(in, "Align", 0));
}

}  // namespace qv
