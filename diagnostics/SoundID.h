// Component on a button of a script-driven panel carrying the sound its click plays; the template
// sets `soundID`. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace qv {

class SoundID : public engine::Component {
public:
    std::string TypeName() const override { return "SoundID"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    int32_t soundID = 201;
};

}  // namespace qv
