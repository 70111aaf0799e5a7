/*
 * Creates the message handlers in a fixed order from creators supplied by id. ProvideHandler only
 * stores a creator; OnStart later walks HandlerOrder, looks up each id and calls what it finds. A
 * creator provided after OnStart therefore has no effect unless OnStart runs again. The creator
 * table and the manager instance sit in separate session slots, both filled on demand.
 */
#include "net/MessageManager.h"

#include <map>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "net/PacketHandler.h"

namespace qv {
namespace {

using CreatorTable = std::map<uint16_t, MessageManager::Creator>;

std::unique_ptr<CreatorTable>& Creators() { return engine::SessionSlot<std::unique_ptr<CreatorTable>>(); }

std::shared_ptr<MessageManager>& InstanceSlot() { return engine::SessionSlot<std::shared_ptr<MessageManager>>(); }

// Null means the id is not in the fixed list. A found pointer stays valid, since the array is
// static.
const MessageManager::HandlerSlot* FindSlot(uint16_t id) {
    for (const auto& slot : MessageManager::HandlerOrder()) {
        if (slot.id == id) return &slot;
    }
    return nullptr;
}

}  // namespace

// The sequence is the creation order, not ascending ids: 4 comes first and 1 twelfth. The class
// names serve only the log messages.
const std::array<MessageManager::HandlerSlot, 18>& MessageManager::HandlerOrder() {
    static const std::array<HandlerSlot, 18> order = {{
        {4, "PacketHandlerLoginRep"},
        {6, "PacketHandlerTokenLoginRep"},
        {16, "PacketHandlerLogoutNtf"},
        {19, "PacketHandlerServerTimeSync"},
        {20, "PacketHandlerGameReadyNtf"},
        {22, "PacketHandlerQueueInfoSync"},
        {8, "PacketHandlerListRoleRep"},
        {10, "PacketHandlerCreateRoleRep"},
        {12, "PacketHandlerRemoveRoleRep"},
        {14, "PacketHandlerEnterRoleRep"},
        {101, "PacketHandlerScriptCallNtf"},
        {1, "PacketHandlerClientPingRep"},
        {102, "PacketHandlerPlayerBaseInfoSync"},
        {103, "PacketHandlerPlayerValuesSync"},
        {104, "PacketHandlerPlayerVarsSync"},
        {105, "PacketHandlerGuildBaseInfoSync"},
        {106, "PacketHandlerGuildValuesSync"},
        {107, "PacketHandlerGuildVarsSync"},
    }};
    return order;
}

std::shared_ptr<MessageManager> MessageManager::Instance() {
    auto& slot = InstanceSlot();
    if (!slot) slot = std::make_shared<MessageManager>();
    return slot;
}

void MessageManager::ProvideHandler(uint16_t id, Creator creator) {
    // OnStart visits listed ids only, so a creator stored under another id would never be called.
    if (!FindSlot(id)) {
        engine::Debug::LogError("[MessageManager] message id " + std::to_string(id) + " has no handler slot: ignored");
        return;
    }
    // Providing the same id again replaces the earlier creator.
    auto& table = Creators();
    if (!table) table = std::make_unique<CreatorTable>();
    (*table)[id] = std::move(creator);
}

void MessageManager::OnStart() {
    // With no table yet, each slot is warned about and skipped.
    const auto& table = Creators();
    for (const auto& slot : HandlerOrder()) {
        Creator creator;
        if (table) {
            auto it = table->find(slot.id);
            if (it != table->end()) creator = it->second;
        }
        if (!creator) {
            engine::Debug::LogWarning(std::string("[MessageManager] ") + slot.handlerClass + " (message id " +
                                      std::to_string(slot.id) + ") is not provided: not created");
            continue;
        }
        PacketHandler* handler = creator();
        // A mismatch is only logged: the handler has already been created, and the loop goes on. A
        // creator that returns null passes silently.
        if (handler && handler->id() != slot.id) {
            engine::Debug::LogError(std::string("[MessageManager] ") + slot.handlerClass + " was provided for id " +
                                    std::to_string(slot.id) + " but handles id " + std::to_string(handler->id()));
        }
    }
}

}  // namespace qv
