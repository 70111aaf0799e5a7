/*
 * Files a handler under its id, set before Register reads it.
 */
#include "net/PacketHandler.h"

#include "net/PacketHandlerFactory.h"

namespace qv {

PacketHandler::PacketHandler(uint16_t id) : id_(id) { PacketHandlerFactory::Register(this); }

}  // namespace qv
