/*
 * Keeps the option list and the chosen index, and mirrors the chosen option into the caption.
 * Index changes go through Set, which clamps, stores, refreshes the caption and then reports;
 * edits to the list refresh the caption without raising the event.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Serialization.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void Dropdown::SetOptions(std::vector<OptionData> options) {
    options_ = std::move(options);
    // The same index may now name a different option, so the caption is redrawn although value_
    // has not changed.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options_.push_back({t, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options_.clear();
    // Written directly instead of through Set, so clearing the list raises no onValueChanged.
    value_ = 0;
    RefreshShownValue();
}

void Dropdown::Set(int v, bool notify) {
    // The size is cast before subtracting, so an empty list gives -1 and then 0, not a huge
    // unsigned number. With 3 options last is 2, and a request for 5 selects 2.
    const int last = std::max(0, static_cast<int>(options_.size()) - 1);
    v = std::clamp(v, 0, last);
    if (v == value_) return;
    value_ = v;
    RefreshShownValue();
    // Runs last, so a handler already sees the new value and caption.
    if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
    // An index outside the list gives null, which empties the caption.
    const OptionData* chosen = value_ >= 0 && value_ < static_cast<int>(options_.size())
                                   ? &options_[static_cast<std::size_t>(value_)]
                                   : nullptr;
    if (Text* t = captionText.get()) t->SetText(chosen ? chosen->text : std::string());
    if (Image* i = captionImage.get()) {
        i->SetSprite(chosen ? chosen->image : nullptr);
        i->SetEnabled(chosen && chosen->image);
    }
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::Serialize(nlohmann::json& out, SerializeWriter& w) const {
    out["onValueChanged"] = PersistentCalls::Write(onValueChanged.persistentCalls(), w);
    Selectable::Serialize(out, w);
    nlohmann::json texts = nlohmann::json::array();
    for (const OptionData& o : options_) texts.push_back(o.text);
    out["options"] = std::move(texts);
    out["value"] = value_;
    out["captionText"] = w.WriteRef(captionText.get());
    out["captionImage"] = w.WriteRef(captionImage.get());
}

void Dropdown::Deserialize(const nlohmann::json& in, SerializeReader& r) {
    if (auto it = in.find("onValueChanged"); it != in.end())
        onValueChanged.SetPersistentCalls(PersistentCalls::Read(*it, r));
    Selectable::Deserialize(in, r);
    if (auto it = in.find("options"); it != in.end() && it->is_array()) {
        options_.clear();
        // Options may be plain strings or objects with a string "text"; other entries are dropped,
        // and later options move down one index.
        for (const auto& o : *it) {
            if (o.is_string())
                options_.push_back({o.get<std::string>(), nullptr});
            else if (o.is_object() && o.contains("text") && o["text"].is_string())
                options_.push_back({o["text"].get<std::string>(), nullptr});
        }
    }
    if (in.contains("captionText")) captionText = r.ReadRef<Text>(in, "captionText");
    if (in.contains("captionImage")) captionImage = r.ReadRef<Image>(in, "captionImage");
    // Must follow the reading of the options, since the clamp uses their count. No event is raised
    // here, and Start shows the loaded choice.
    const int last = std::max(0, static_cast<int>(options_.size()) - 1);
    value_ = std::clamp(r.Read(in, "value", value_), 0, last);
}

}  // namespace engine
