// PlaySoundID: on a button or toggle of a panel template, plays one table sound as a sound effect
// whenever the control is used (each click; each change of a toggle, on and off). Main thread
// only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace qv {

class PlaySoundID : public engine::Component {
public:
    std::string TypeName() const override { return "PlaySoundID"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    int32_t soundID = 201;

protected:
    void Start() override;

private:
    void PlaySound();
};

}  // namespace qv
