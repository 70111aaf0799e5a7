// BattleCountDown: a label that counts whole seconds down on the fixed-step clock. Each frame
// the clock rounded up to a whole second is compared with the last frame's: a new second takes
// one off the count, and the count, while not below 0, is shown in the UI text on the same
// object. Driven by the scripts. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace qv {

class BattleCountDown : public engine::Component {
public:
    std::string TypeName() const override { return "BattleCountDown"; }

    void SetStartTime(int32_t seconds) { m_countNumber = seconds + 1; }

    int32_t m_currentTime = 0;
    int32_t m_countNumber = 0;

protected:
    void Update() override;
};

}  // namespace qv
