/*
 * Holds the one shared set of slots, built on the first Get.
 */
#include "scenes/controllers/SceneEffectLinks.h"

namespace qv {

SceneEffectLinks& SceneEffectLinks::Get() {
    static SceneEffectLinks links;
    return links;
}

}  // namespace qv
