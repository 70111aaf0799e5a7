/*
 * Reads the close button's transform and the shared interface camera anew on each Update and
 * formats them into one multi-line text, leaving the text as it is while the button is missing.
 */
#include "diagnostics/views/UI_TestFull_Panel.h"

#include "engine/ui/RectTransform.h"
#include "foundation/StringFormat.h"
#include "ui/PanelManager.h"

namespace qv {

std::string UI_TestFull_Panel::Describe() const {
    engine::Button* button = Button_Close.get();
    if (!button) return {};
    engine::Transform* t = button->transform();
    const glm::vec3 p = t->position();
    const glm::vec3 lp = t->localPosition();
    glm::vec2 ap{0.0f};
    // Only a RectTransform has an anchored position; with a plain Transform ap stays at zero.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(t)) ap = rect->anchoredPosition();
    engine::Camera* camera = PanelManager::UICamera();
    const float size = camera ? camera->orthographicSize : 0.0f;
    return StringFormat::Format("name[{0}]\np[{1},{2},{3}]\nlp[{4},{5},{6}]\nap[{7},{8}]\nsize[{9}]",
                                {button->gameObject()->name(), p.x, p.y, p.z, lp.x, lp.y, lp.z, ap.x, ap.y, size});
}

void UI_TestFull_Panel::Update() {
    engine::Text* desc = Text_Desc.get();
    if (!desc || !Button_Close) return;
    desc->SetText(Describe());
}

}  // namespace qv
