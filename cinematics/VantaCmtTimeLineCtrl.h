// The control of a pooled timeline object. This build plays no timeline commands yet: a
// timeline is initialised with its caster, target and modes, counts as playing until Stop,
// and Stop hands it back to its pool and calls its completion. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "resources/PoolCtrl.h"

namespace engine {
class GameObject;
}

namespace qv {

enum class PlayTimeLineMode : int { DEFAULT_MODE = 0, DUNGEON_MODE = 1 };
enum class CameraAnimMode : int { PLAY = 0, RANDOM = 1, SKIP = 2 };

class VantaCmtTimeLineCtrl : public PoolCtrl {
public:
    std::string TypeName() const override { return "VantaCmtTimeLineCtrl"; }

    void Init(engine::GameObject* caster, engine::GameObject* target, PlayTimeLineMode mode, int startFlag,
              CameraAnimMode cameraMode);
    void Stop() { Stop(false); }
    void Stop(bool flag);

    bool IsPlaying() const { return m_Playing; }
    bool LastStopFlag() const { return m_LastStopFlag; }
    engine::GameObject* Caster() const { return m_Caster.get(); }
    PlayTimeLineMode Mode() const { return m_Mode; }

    std::function<void()> OnComplete;

private:
    engine::Ref<engine::GameObject> m_Caster;
    engine::Ref<engine::GameObject> m_Target;
    PlayTimeLineMode m_Mode = PlayTimeLineMode::DEFAULT_MODE;
    CameraAnimMode m_CameraMode = CameraAnimMode::PLAY;
    bool m_Playing = false;
    bool m_LastStopFlag = false;
};

}  // namespace qv
