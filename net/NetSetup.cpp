#include "net/NetSetup.h"

#include "frame/FrameRegistry.h"
#include "net/MessageHandlers.h"
#include "net/MessageManager.h"

namespace qv {

void RegisterNetWithFrame() {
    FrameRegistry::RegisterGameModule("MessageManager", [] { return MessageManager::Instance(); });
    ProvideMessageHandlers();
}

}  // namespace qv
