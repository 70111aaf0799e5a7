// The game module "MessageManager": when the game modules start it creates every message
// handler, in a fixed order; each handler registers itself in the handler table as it is
// constructed, so the table is complete when OnStart returns. The handler classes belong to
// the subsystems whose work they do (this one and the login road), so each subsystem hands
// the manager a creator per message id at start-up; a slot without a creator is logged and
// skipped. One instance per runtime session. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "frame/GameModule.h"

namespace qv {

class PacketHandler;

class MessageManager : public GameModule {
public:
    // Constructs one handler (which registers itself) and returns it.
    using Creator = std::function<PacketHandler*()>;
    struct HandlerSlot {
        uint16_t id;
        const char* handlerClass;
    };
    // The 18 handlers in creation order.
    static const std::array<HandlerSlot, 18>& HandlerOrder();

    static std::shared_ptr<MessageManager> Instance();

    // The creator of the handler of a message id of HandlerOrder; a later call replaces an
    // earlier one. An id outside the order is logged and ignored.
    static void ProvideHandler(uint16_t id, Creator creator);
    template <class T>
    static void ProvideHandler(uint16_t id) {
        ProvideHandler(id, [] { return static_cast<PacketHandler*>(new T()); });
    }

    // Creates the handlers; running it again replaces every handler with a new one.
    void OnStart() override;
};

}  // namespace qv
