/*
 * Takes the frame time off LeftTime while running and writes the rest to the text component found
 * in Awake.
 */
#include "widgets/UITimer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace qv {

void UITimer::Awake() { cachedText_ = GetComponent<engine::Text>(); }

void UITimer::Start() { running_ = AutoStart; }

void UITimer::Update() {
    if (!running_ || LeftTime <= 0) return;
    LeftTime -= engine::Time::deltaTime;
    // The last frame can overshoot zero, so the shown value is clamped; the test above then ends
    // the updates.
    float left = std::max(LeftTime, 0.0f);
    int minutes = static_cast<int>(std::floor(left / 60.0f));
    int seconds = static_cast<int>(std::floor(std::fmod(left, 60.0f)));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d : %02d", minutes, seconds);
    if (cachedText_) cachedText_->SetText(buf);
}

}  // namespace qv
