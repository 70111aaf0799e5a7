// The component of the receiver object "sdk_receiver": takes the device's answer messages and
// hands each to the channel-SDK bridge with its answer type. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace qv {

class SDKEventController : public engine::Component {
public:
    std::string TypeName() const override { return "SDKEventController"; }

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace qv
