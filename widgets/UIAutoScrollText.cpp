/*
 * Runs a repeating timer whose tick picks the next string and turns it into a moving copy of the
 * template. Start sets the timer, Update drives it, Rotate chooses the string and AddText creates
 * the line, which other code may also call directly. A line becomes currentLine_ when its slide-in
 * ends, and the next AddText sends that line out. The slide takes 1 s and ticks are 3 s apart, so
 * a line has normally arrived before the next tick.
 */
#include "widgets/UIAutoScrollText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Serialization.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

namespace qv {

void UIAutoScrollText::Start() {
    engine::Ref<UIAutoScrollText> self(this);
    // The callback holds a Ref and tests it, so a tick that comes after this component is gone
    // does nothing.
    timers_.Wait(kInterval, -1, kInterval, [self] {
        if (self) self->Rotate();
    });
}

void UIAutoScrollText::Update() { timers_.OnUpdate(engine::Time::unscaledDeltaTime); }

void UIAutoScrollText::Rotate() {
    if (tempText.empty()) return;
    // nextIndex is public and tempText can be replaced by a shorter list, so the index is checked
    // before use as well as after the increment. Three strings show as 0, 1, 2, 0.
    if (nextIndex < 0 || nextIndex >= static_cast<int32_t>(tempText.size())) nextIndex = 0;
    AddText(tempText[static_cast<size_t>(nextIndex)]);
    if (++nextIndex >= static_cast<int32_t>(tempText.size())) nextIndex = 0;
}

void UIAutoScrollText::AddText(const std::string& text) {
    if (!chatText || !content || !bornPoint || !gonePoint) return;
    engine::GameObject* line = engine::Object::Instantiate(chatText.get());
    if (!line) return;
    // The world position is set before the parenting, which is told to keep it; the local scale is
    // reset afterwards because keeping the world pose may alter it.
    line->transform()->SetPosition(bornPoint->transform()->position());
    line->transform()->SetParent(content->transform(), true);
    line->transform()->SetAsLastSibling();
    line->transform()->SetLocalScale(glm::vec3(1.0f));
    if (auto* label = line->GetComponent<engine::Text>()) label->SetText(text);

    if (currentLine_) {
        // Each outgoing line is destroyed by its own tween's end, whichever of the two ends first.
        engine::Ref<engine::GameObject> leaving = currentLine_;
        // currentLine_ still names the leaving line during this move; it changes when the entering
        // line arrives.
        engine::Tweens::Move(leaving->transform(), gonePoint->transform()->position(), kMoveSeconds)
            ->SetIgnoreTimeScale(true)
            .SetTarget(leaving.get())
            .OnComplete([leaving] {
                if (leaving) engine::Object::Destroy(leaving.get());
            });
    }
    engine::Ref<UIAutoScrollText> self(this);
    engine::Ref<engine::GameObject> entering(line);
    // The target is the template's position read now, so moving the template affects later lines,
    // not this one.
    engine::Tweens::Move(line->transform(), chatText->transform()->position(), kMoveSeconds)
        ->SetIgnoreTimeScale(true)
        .SetTarget(line)
        .OnComplete([self, entering] {
            if (self && entering) self->currentLine_ = entering;
        });
}

void UIAutoScrollText::Serialize(nlohmann::json& out, engine::SerializeWriter& w) const {
    engine::Component::Serialize(out, w);
    out["chatText"] = w.WriteRef(chatText.get());
    out["content"] = w.WriteRef(content.get());
    out["bornPoint"] = w.WriteRef(bornPoint.get());
    out["gonePoint"] = w.WriteRef(gonePoint.get());
    // nextIndex is not stored; Rotate's range check covers an index that no longer fits the list
    // read back.
    out["tempText"] = tempText;
}

void UIAutoScrollText::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    engine::Component::Deserialize(in, r);
    chatText = engine::Ref<engine::GameObject>(r.ReadRef<engine::GameObject>(in, "chatText"));
    content = engine::Ref<engine::GameObject>(r.ReadRef<engine::GameObject>(in, "content"));
    bornPoint = engine::Ref<engine::GameObject>(r.ReadRef<engine::GameObject>(in, "bornPoint"));
    gonePoint = engine::Ref<engine::GameObject>(r.ReadRef<engine::GameObject>(in, "gonePoint"));
    // Clearing first makes a second read replace the list instead of extending it. With the key
    // absent the list stays empty and Rotate does nothing.
    tempText.clear();
    auto it = in.find("tempText");
    if (it != in.end() && it->is_array()) {
        // Template data: only string entries, and a bounded number of them.
        for (const auto& e : *it) {
            // The cap counts accepted strings, not entries: ["a", 5, "b"] gives two.
            if (tempText.size() >= 256) break;
            if (e.is_string()) tempText.push_back(e.get<std::string>());
        }
    }
}

}  // namespace qv
