/*
 * Counts down on a text label as the fixed-step clock enters new whole seconds.
 */
#include "cinematics/BattleCountDown.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace qv {

void BattleCountDown::Update() {
    const auto second = static_cast<int32_t>(std::ceil(engine::Time::fixedTime));
    // A jump over several seconds still takes off one: from 2 to 5, a count of 4 becomes 3.
    if (m_currentTime < second) --m_countNumber;
    m_currentTime = second;
    if (m_countNumber >= 0) {
        if (auto* label = gameObject()->GetComponent<engine::Text>()) label->SetText(std::to_string(m_countNumber));
    }
}

}  // namespace qv
