#include "cinematics/VantaCmtTimeLineCtrl.h"

#include "engine/core/GameObject.h"

namespace qv {

void VantaCmtTimeLineCtrl::Init(engine::GameObject* caster, engine::GameObject* target, PlayTimeLineMode mode,
                                int /*startFlag*/, CameraAnimMode cameraMode) {
    m_Caster = caster;
    m_Target = target;
    m_Mode = mode;
    m_CameraMode = cameraMode;
    m_Playing = true;
}

void VantaCmtTimeLineCtrl::Stop(bool flag) {
    if (!m_Playing) return;
    m_Playing = false;
    m_LastStopFlag = flag;
    Release();
    if (auto done = OnComplete) done();
}

}  // namespace qv
