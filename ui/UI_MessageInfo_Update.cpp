/*
 * Plays a message item and ends it when its animation stops. SetMessageInfoText starts or restarts
 * the item, Update watches the animation, and FinishEvent applies the completion type and then
 * calls the script function. The icon setters share one helper and can be called independently of
 * the text.
 */
#include "ui/UI_MessageInfo_Update.h"

#include "engine/core/Serialization.h"
#include "ui/UITools.h"

namespace qv {

void UI_MessageInfo_Update::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    out["m_Image_BG"] = w.WriteRef(m_Image_BG.get());
    out["m_Text"] = w.WriteRef(m_Text.get());
    out["m_ani"] = w.WriteRef(m_ani.get());
    out["m_ImageIcon"] = w.WriteRef(m_ImageIcon.get());
    out["m_ImageTask"] = w.WriteRef(m_ImageTask.get());
    out["m_ImageHead"] = w.WriteRef(m_ImageHead.get());
    out["m_Button"] = w.WriteRef(m_Button.get());
    out["m_CompleteType"] = static_cast<int>(m_CompleteType);
}

void UI_MessageInfo_Update::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    m_Image_BG = r.ReadRef<engine::Image>(in, "m_Image_BG");
    m_Text = r.ReadRef<engine::Text>(in, "m_Text");
    m_ani = r.ReadRef<engine::Animation>(in, "m_ani");
    m_ImageIcon = r.ReadRef<engine::Image>(in, "m_ImageIcon");
    m_ImageTask = r.ReadRef<engine::Image>(in, "m_ImageTask");
    m_ImageHead = r.ReadRef<engine::Image>(in, "m_ImageHead");
    m_Button = r.ReadRef<engine::Button>(in, "m_Button");
    // The fallback 0 means None. The number is not range-checked: a 7, for example, matches
    // neither branch of FinishEvent and so acts like None.
    m_CompleteType = static_cast<CompleteEventTypeEnum>(r.Read<int>(in, "m_CompleteType", 0));
}

void UI_MessageInfo_Update::Awake() {
    transform()->SetLocalScale(glm::vec3(1));
    // Only this icon is hidden here; the task and head images keep their template state until
    // their setters run.
    if (m_ImageIcon) m_ImageIcon->gameObject()->SetActive(false);
}

void UI_MessageInfo_Update::Update() {
    // With None the item stays active, so this fires again every frame until the animation is
    // replayed or the object is hidden. Without an animation the item never ends by itself.
    if (m_ani && gameObject()->activeSelf() && !m_ani->isPlaying()) FinishEvent();
}

void UI_MessageInfo_Update::SetMessageInfoText(const std::string& text) {
    if (m_ani) m_ani->Rewind();
    // A finished item may be hidden, so it is activated again for reuse. Play follows in the same
    // call, so that the next Update does not take the stopped animation for a finished message.
    gameObject()->SetActive(true);
    if (m_Text) m_Text->SetText(text);
    if (m_Image_BG) m_Image_BG->transform()->SetLocalPosition(glm::vec3(0));
    if (m_ani) m_ani->Play();
}

void UI_MessageInfo_Update::SetIcon(engine::Image* image, int type, int id) {
    if (!image) return;
    // Ids start at 1: an id of 0 or -1 hides the image and the type is ignored.
    if (id < 1) {
        image->gameObject()->SetActive(false);
        return;
    }
    image->gameObject()->SetActive(true);
    UITools::SetImageSprite(image, type, id);
}

void UI_MessageInfo_Update::SetMessageInfoIcon(int type, int id) { SetIcon(m_ImageIcon.get(), type, id); }
void UI_MessageInfo_Update::SetMessageTaskIcon(int type, int id) { SetIcon(m_ImageTask.get(), type, id); }
void UI_MessageInfo_Update::SetMessageHeadIcon(int id) { SetIcon(m_ImageHead.get(), 1, id); }

void UI_MessageInfo_Update::FinishEvent() {
    if (m_CompleteType == CompleteEventTypeEnum::Destory) {
        engine::Object::Destroy(gameObject());
    } else if (m_CompleteType == CompleteEventTypeEnum::Hide) {
        gameObject()->SetActive(false);
    }
    // Called last, so a script that reuses a hidden item from here is not undone by the SetActive
    // above. After Destroy this still reads a member, so it relies on the component outliving the
    // call.
    if (completeFunc_.IsAlive()) completeFunc_.Call();
}

}  // namespace qv
