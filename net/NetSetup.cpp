/*
 * Hands the frame lambdas that look up the message manager and the link when they are called, not
 * at registration.
 */
#include "net/NetSetup.h"

#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "net/Net.h"
#include "net/MessageHandlers.h"
#include "net/MessageManager.h"

namespace qv {

void RegisterNetWithFrame() {
    FrameRegistry::RegisterGameModule("MessageManager", [] { return MessageManager::Instance(); });
    ProvideMessageHandlers();
    FrameLinks::Get().closeNet = [] { Net::Instance().Close(); };
}

}  // namespace qv
