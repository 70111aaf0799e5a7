#include "diagnostics/DiagnosticsSetup.h"

#include "diagnostics/AudioManager.h"
#include "diagnostics/SoundID.h"
#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/FrameRegistry.h"

namespace qv {

void RegisterDiagnosticsWithFrame() {
    FrameRegistry::RegisterManager<AudioManager>(ManagerName::AudioMgr);
    engine::ComponentRegistry::Register<SoundID>("SoundID");
}

}  // namespace qv
