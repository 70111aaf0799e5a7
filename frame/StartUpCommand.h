// The start-up command, run once by AppFacade::StartUp: adds the status view to the object
// "GlobalGenerator" when it exists, then the thirteen managers in their fixed order, each under
// its name. Managers of higher subsystems come from the factories they registered with
// FrameRegistry. Main thread only.
#pragma once

#include "frame/Message.h"

namespace qv {

class StartUpCommand : public ControllerCommand {
public:
    void Execute(const IMessage& message) override;
};

}  // namespace qv
