// Base of every message handler: bound to one message id, it registers itself in the handler
// table when constructed, and the table owns it from then on, so handlers are created with
// `new` and never deleted by their creator. Main thread only.
#pragma once

#include <cstdint>
#include <span>

namespace qv {

class PacketHandler {
public:
    PacketHandler(const PacketHandler&) = delete;
    PacketHandler& operator=(const PacketHandler&) = delete;
    virtual ~PacketHandler() = default;

    uint16_t id() const { return id_; }
    // The body of one received packet of this id (the head is not passed). A failure raised
    // here reaches the link object, which logs it and stops draining for the frame.
    virtual void OnMessage(std::span<const uint8_t> body) = 0;

protected:
    // REQUIRES: the derived constructor does not throw (the table already owns the object).
    explicit PacketHandler(uint16_t id);

private:
    uint16_t id_;
};

}  // namespace qv
