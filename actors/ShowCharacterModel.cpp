/*
 * Builds the object lazily in a session slot, so a reference kept past a reset would dangle.
 */
#include "actors/ShowCharacterModel.h"

#include <memory>

#include "engine/runtime/SessionSlot.h"

namespace qv {

ShowCharacterModel& ShowCharacterModel::GetInst() {
    auto& slot = engine::SessionSlot<std::unique_ptr<ShowCharacterModel>>();
    if (!slot) slot = std::make_unique<ShowCharacterModel>();
    return *slot;
}

}  // namespace qv
