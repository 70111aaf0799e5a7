// The handler table: message id -> its one handler. Entries are added or replaced, never
// removed (a runtime reset empties it); the table owns the handlers. Main thread only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace qv {

class PacketHandler;

class PacketHandlerFactory {
public:
    // Takes ownership; a handler already registered for the id is replaced (and destroyed)
    // without a message.
    static void Register(PacketHandler* handler);
    // Calls the handler of the id with the body, or logs the id as unhandled and drops the
    // body. A failure raised by the handler passes to the caller.
    static void Process(uint16_t id, std::span<const uint8_t> body);

    static PacketHandler* Find(uint16_t id);
    // The registered ids in ascending order.
    static std::vector<uint16_t> Ids();
    // Empties the table (runtime reset).
    static void Clear();
};

}  // namespace qv
