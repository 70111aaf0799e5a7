#include "frame/AppView.h"

#include <algorithm>

#include "engine/ui/GUI.h"
#include "frame/AppConst.h"

namespace qv {
namespace {

std::vector<std::string> UpdateMessages() {
    return {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD,
            NotiConst::UPDATE_PROGRESS};
}

// Reminders for developers running a build with the status view.
constexpr const char* kHints[] = {
    "Script bindings changed: regenerate them before running.",
    "Run from the launcher scene so the update check hands over to the frame.",
    "Stale bindings: clear the generated binding files and regenerate.",
    "Debug switches come from the group's debug.json; AppConst.DebugMode stays off in release builds.",
    "Questions go to the client developers' discussion group.",
};

}  // namespace

std::vector<AppView::Label> AppView::OnGUI() const {
    std::vector<Label> labels;
    labels.push_back({engine::Rect(10, 120, 960, 50), statusText_});
    for (int i = 0; i < 5; ++i) {
        float width = i == 3 ? 900.0f : 500.0f;
        labels.push_back({engine::Rect(10, 20.0f * static_cast<float>(i), width, 50), kHints[i]});
    }
    return labels;
}

void AppView::Awake() {
    RemoveViewMessages(this, UpdateMessages());
    RegisterViewMessages(this, UpdateMessages());
}

void AppView::OnEnable() {
    pass_ = engine::GUI::AddPass([this] {
        for (const Label& label : OnGUI()) engine::GUI::Label(label.rect, label.text);
    });
}

void AppView::OnDisable() {
    engine::GUI::RemovePass(pass_);
    pass_ = 0;
}

void AppView::OnMessage(const IMessage& message) {
    auto names = UpdateMessages();
    if (std::find(names.begin(), names.end(), message.Name()) == names.end()) return;
    statusText_ = message.Body().has_value() ? BodyToString(message.Body()) : std::string();
}

}  // namespace qv
