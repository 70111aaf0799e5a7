#include "diagnostics/PlaySoundID.h"

#include <nlohmann/json.hpp>

#include "diagnostics/AudioManager.h"
#include "engine/core/Serialization.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "frame/AppConst.h"
#include "frame/Facade.h"

namespace qv {

void PlaySoundID::Start() {
    engine::Ref<PlaySoundID> self(this);
    if (auto* button = GetComponent<engine::Button>()) {
        button->onClick.AddListener([self] {
            if (self) self->PlaySound();
        });
    } else if (auto* toggle = GetComponent<engine::Toggle>()) {
        toggle->onValueChanged.AddListener([self](bool) {
            if (self) self->PlaySound();
        });
    }
}

void PlaySoundID::PlaySound() {
    if (auto* audio = AppFacade::Instance().GetManager<AudioManager>(ManagerName::AudioMgr))
        audio->Play(SoundType::SE, soundID);
}

void PlaySoundID::Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const {
    engine::Component::Serialize(out, writer);
    out["soundID"] = soundID;
}

void PlaySoundID::Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) {
    engine::Component::Deserialize(in, reader);
    soundID = reader.Read(in, "soundID", soundID);
}

}  // namespace qv
