/*
 * Keeps one process-wide set of slots, built on first use.
 */
#include "ui/UiLinks.h"

namespace qv {

UiLinks& UiLinks::Get() {
    static UiLinks links;
    return links;
}

}  // namespace qv
