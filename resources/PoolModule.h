// The game module of the named object pools, registered by the game manager as "PoolModule".
// No pools are kept yet. Main thread only.
#pragma once

#include "frame/GameModule.h"

namespace qv {

class PoolModule : public GameModule {};

}  // namespace qv
