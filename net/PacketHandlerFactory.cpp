/*
 * Keeps the handlers in one map that Register fills and Process searches for each received body.
 * Replaced or cleared handlers are destroyed only after the map has let go of them.
 */
#include "net/PacketHandlerFactory.h"

#include <map>
#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "net/PacketHandler.h"

namespace qv {
namespace {

std::map<uint16_t, std::unique_ptr<PacketHandler>>& Table() {
    static auto* table = [] {
        // Allocated once and not deleted at exit, so the table stays usable during static
        // destruction. The reset handler is added along with it, on first use.
        auto* t = new std::map<uint16_t, std::unique_ptr<PacketHandler>>();
        engine::Runtime::AddResetHandler([] { PacketHandlerFactory::Clear(); });
        return t;
    }();
    return *table;
}

}  // namespace

void PacketHandlerFactory::Register(PacketHandler* handler) {
    if (!handler) return;
    auto& slot = Table()[handler->id()];
    // Hand the old one out of the slot before it dies, in case its destructor looks us up.
    std::unique_ptr<PacketHandler> old = std::move(slot);
    slot.reset(handler);
}

void PacketHandlerFactory::Process(uint16_t id, std::span<const uint8_t> body) {
    PacketHandler* handler = Find(id);
    if (!handler) {
        engine::Debug::Log("[消息处理]消息未处理，消息ID = " + std::to_string(id));
        return;
    }
    handler->OnMessage(body);
}

PacketHandler* PacketHandlerFactory::Find(uint16_t id) {
    auto& table = Table();
    auto it = table.find(id);
    return it == table.end() ? nullptr : it->second.get();
}

std::vector<uint16_t> PacketHandlerFactory::Ids() {
    std::vector<uint16_t> ids;
    for (auto& [id, h] : Table()) ids.push_back(id);
    return ids;
}

void PacketHandlerFactory::Clear() {
    // The handlers die with this local at the end of the function, when the table is already
    // empty, so a lookup from a destructor finds nothing.
    auto old = std::move(Table());
    Table().clear();
}

}  // namespace qv
