// The taps of an adventure level (part of AdventureLevelCtrl).
#include "engine/input/Gestures.h"
#include "scenes/controllers/AdventureLevelCtrl.h"

namespace qv {

void AdventureLevelCtrl::OnTap(engine::TapRecognizer&) {}

}  // namespace qv
