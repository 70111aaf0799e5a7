/*
 * Keeps one doll and the name it was made from, creating it through DollControl and borrowing
 * ShowUIModel's rectangle fitting to place it in the panel.
 */
#include "actors/previews/ShowCharacterModel.h"

#include <memory>

#include "actors/DollControl.h"
#include "actors/previews/ShowUIModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Transform.h"

namespace qv {

ShowCharacterModel& ShowCharacterModel::GetInst() {
    auto& slot = engine::SessionSlot<std::unique_ptr<ShowCharacterModel>>();
    if (!slot) slot = std::make_unique<ShowCharacterModel>();
    return *slot;
}

void ShowCharacterModel::ShowPlayerModel(const std::string& modelName, int scalePercent,
                                         const std::string& objectName, engine::Transform* parent) {
    if (m_PlayerDoll) {
        // The name is compared only while a doll exists, so a leftover name cannot block a new
        // one. A repeat of the shown name returns here, and its scale, object name and parent are
        // ignored.
        if (m_ModelName == modelName) return;
        HidePlayerModel();
    }
    DollControl* doll = DollControl::CreateDollAsync(modelName, scalePercent, objectName, parent, glm::vec3(0),
                                                     glm::vec3(0), DollTypeEnum::UIShow, false, true, false, nullptr,
                                                     false, 500, 500);
    doll->transform()->SetLocalEulerAngles(glm::vec3(0, 180, 0));
    doll->transform()->SetLocalScale(glm::vec3(2.6f));
    ShowUIModel::FitToParentRect(doll->gameObject(), glm::vec3(0, -230, -200));
    m_PlayerDoll = doll;
    m_ModelName = modelName;
}

void ShowCharacterModel::HidePlayerModel() {
    // Release goes through the reference, so it must come before the reference is cleared.
    if (DollControl* doll = m_PlayerDoll.get()) doll->Release();
    m_PlayerDoll = nullptr;
    m_ModelName.clear();
}

}  // namespace qv
