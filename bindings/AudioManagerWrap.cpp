// The audio manager for scripts: Init, Clear, Play by type and id, Stop, StopBGM, FadeBGMTo, the
// two volume setters, the volume properties (BgmVolume and SEVolume read-only), the static
// CameraModuleMode, and the sound types. A play's handle goes out under the source's name,
// AudioSource: it reads as the source while the play lasts and as a stopped, silent one after.
#include <functional>

#include "bindings/Bindings.h"
#include "diagnostics/AudioHandle.h"
#include "diagnostics/AudioManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/lua/LuaClass.h"

namespace qv {

void BindAudioManager(lua_State* L) {
    using engine::AudioSource;
    using H = AudioHandle;
    engine::lua::Enum(L, "SoundType")
        .Value("BGM", SoundType::BGM)
        .Value("SE", SoundType::SE)
        .Value("Skill", SoundType::Skill);
    engine::lua::Class<AudioHandle>(L, "AudioSource")
        .Property("isPlaying", [](const H& h) { return h.source() != nullptr && h->isPlaying(); })
        .Property(
            "volume", [](const H& h) { return h->volume(); }, [](H& h, float v) { h->SetVolume(v); })
        .Property(
            "pitch", [](const H& h) { return h->pitch(); }, [](H& h, float v) { h->SetPitch(v); })
        .Property(
            "loop", [](const H& h) { return h->loop; }, [](H& h, bool v) { h->loop = v; })
        .Property(
            "mute", [](const H& h) { return h->mute; }, [](H& h, bool v) { h->mute = v; })
        .Property("time", [](const H& h) { return h->time(); })
        .Method("Pause", [](H& h) { h->Pause(); })
        .Method("UnPause", [](H& h) { h->UnPause(); })
        .Meta("__eq", [](const H& a, const H& b) { return a == b; });
    engine::lua::Class<AudioManager>(L, "AudioManager")
        .Base<engine::Component>()
        .Method("Init", [](AudioManager& a) { a.Init(); })
        .Method("Clear", &AudioManager::Clear)
        .Method("Play", [](AudioManager& a, SoundType type, int32_t id) { return a.Play(type, id); })
        .Method("Stop", [](AudioManager& a, const H& h) { a.Stop(h); })
        .Method("StopBGM", &AudioManager::StopBGM)
        .Method("FadeBGMTo", [](AudioManager& a, float rate, bool fadeIn,
                                std::function<void()> onFinish) { a.FadeBGMTo(rate, fadeIn, std::move(onFinish)); })
        .Method("SetBgmVolume", &AudioManager::SetBgmVolume)
        .Method("SetSEVolume", &AudioManager::SetSEVolume)
        .Property("BgmVolume", [](const AudioManager& a) { return a.BgmVolume(); })
        .Property("SEVolume", [](const AudioManager& a) { return a.SEVolume(); })
        .Property(
            "SkillVolume", [](const AudioManager& a) { return a.SkillVolume; },
            [](AudioManager& a, float v) { a.SkillVolume = v; })
        .StaticProperty(
            "CameraModuleMode", [] { return AudioManager::CameraModuleMode; },
            [](bool v) { AudioManager::CameraModuleMode = v; });
}

}  // namespace qv
