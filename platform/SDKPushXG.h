// The push-notification manager, added at start-up as "PushMgr". No push service is bridged
// yet. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"

namespace qv {

class SDKPushXG : public Manager {
public:
    std::string TypeName() const override { return "SDKPushXG"; }
};

}  // namespace qv
