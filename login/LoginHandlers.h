// The handlers of the game server's replies on the login road: the token verdict, the queue
// position, the ready notice, the role list, role removal and role entry. Each decodes its body
// (a body the codec refuses was logged by it) and reports to the login manager, the zone
// records, the role controller, the scripts, the player record and the channel SDK.
// Main thread only.
#pragma once

#include "net/PacketHandler.h"

namespace qv {

#define QV_LOGIN_HANDLER(Name, Id)                              \
    class Name : public PacketHandler {                         \
    public:                                                     \
        static constexpr uint16_t kId = Id;                     \
        Name() : PacketHandler(kId) {}                          \
        void OnMessage(std::span<const uint8_t> body) override; \
    };

QV_LOGIN_HANDLER(PacketHandlerTokenLoginRep, 6)
QV_LOGIN_HANDLER(PacketHandlerListRoleRep, 8)
QV_LOGIN_HANDLER(PacketHandlerRemoveRoleRep, 12)
QV_LOGIN_HANDLER(PacketHandlerEnterRoleRep, 14)
QV_LOGIN_HANDLER(PacketHandlerGameReadyNtf, 20)
QV_LOGIN_HANDLER(PacketHandlerQueueInfoSync, 22)

#undef QV_LOGIN_HANDLER

// Hands the six handlers to the message manager.
void ProvideLoginHandlers();

// The box of a role reply that failed: hint 38, whose OK logs the channel SDK out.
void ShowRoleFailureBox();

}  // namespace qv
