/*
 * Keeps the single TutorialLinks instance, built on first use and shared by all callers.
 */
#include "cinematics/TutorialLinks.h"

namespace qv {

TutorialLinks& TutorialLinks::Get() {
    static TutorialLinks links;
    return links;
}

}  // namespace qv
