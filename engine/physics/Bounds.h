// The physics world's boxes are the engine's one Bounds value type.
#pragma once

#include "engine/core/Bounds.h"
