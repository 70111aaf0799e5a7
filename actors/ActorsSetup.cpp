#include "actors/ActorsSetup.h"

#include "actors/InputManager.h"
#include "actors/LongPressEventTrigger.h"
#include "engine/core/ComponentRegistry.h"
#include "frame/AppConst.h"
#include "frame/FrameRegistry.h"

namespace qv {

void RegisterActorsWithFrame() {
    FrameRegistry::RegisterManager<InputManager>(ManagerName::UserInput);
    engine::ComponentRegistry::Register<LongPressEventTrigger>("LongPressEventTrigger");
}

}  // namespace qv
