/*
 * Writes and reads the sound number after the base component's own data; the field's current value
 * is the fallback for reading, 201 unless changed.
 */
#include "diagnostics/SoundID.h"

#include <nlohmann/json.hpp>

#include "engine/core/Serialization.h"

namespace qv {

void SoundID::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    engine::Component::Serialize(out, writer);
    out["soundID"] = soundID;
}

void SoundID::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    soundID = reader.Read(in, "soundID", soundID);
}

}  // namespace qv
