// The handlers of the messages this subsystem answers itself: the ping answer, the login
// result, role creation, the logout notice, the server clock, script calls from the server and
// the synced player and guild records. Each decodes its body (a body that does not decode was
// logged by the codec and changes nothing) and reaches the login road, the channel SDK and the
// UI through start-up slots (net/HandlerLinks.h, frame/FrameLinks.h). Main thread only.
#pragma once

#include "net/PacketHandler.h"

namespace qv {

#define QV_MESSAGE_HANDLER(Name, Id)                              \
    class Name : public PacketHandler {                           \
    public:                                                       \
        static constexpr uint16_t kId = Id;                       \
        Name() : PacketHandler(kId) {}                            \
        void OnMessage(std::span<const uint8_t> body) override;   \
    };

QV_MESSAGE_HANDLER(PacketHandlerClientPingRep, 1)
QV_MESSAGE_HANDLER(PacketHandlerLoginRep, 4)
QV_MESSAGE_HANDLER(PacketHandlerCreateRoleRep, 10)
QV_MESSAGE_HANDLER(PacketHandlerLogoutNtf, 16)
QV_MESSAGE_HANDLER(PacketHandlerServerTimeSync, 19)
QV_MESSAGE_HANDLER(PacketHandlerScriptCallNtf, 101)
QV_MESSAGE_HANDLER(PacketHandlerPlayerBaseInfoSync, 102)
QV_MESSAGE_HANDLER(PacketHandlerPlayerValuesSync, 103)
QV_MESSAGE_HANDLER(PacketHandlerPlayerVarsSync, 104)
QV_MESSAGE_HANDLER(PacketHandlerGuildBaseInfoSync, 105)
QV_MESSAGE_HANDLER(PacketHandlerGuildValuesSync, 106)
QV_MESSAGE_HANDLER(PacketHandlerGuildVarsSync, 107)

#undef QV_MESSAGE_HANDLER

// Hands the twelve handlers to the message manager.
void ProvideMessageHandlers();

}  // namespace qv
