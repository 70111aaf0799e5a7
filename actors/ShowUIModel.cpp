/*
 * Returns the one object of the session slot, building it when the slot is empty.
 */
#include "actors/ShowUIModel.h"

#include <memory>

#include "engine/runtime/SessionSlot.h"

namespace qv {

ShowUIModel& ShowUIModel::GetInst() {
    auto& slot = engine::SessionSlot<std::unique_ptr<ShowUIModel>>();
    if (!slot) slot = std::make_unique<ShowUIModel>();
    return *slot;
}

}  // namespace qv
