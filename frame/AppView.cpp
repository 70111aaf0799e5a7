#include "frame/AppView.h"

#include <algorithm>
#include <array>

#include "frame/AppConst.h"

namespace qv {
namespace {

std::vector<std::string> UpdateMessages() {
    return {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT, NotiConst::UPDATE_DOWNLOAD,
            NotiConst::UPDATE_PROGRESS};
}

}  // namespace

void AppView::Awake() {
    RemoveViewMessages(this, UpdateMessages());
    RegisterViewMessages(this, UpdateMessages());
}

void AppView::OnMessage(const IMessage& message) {
    auto names = UpdateMessages();
    if (std::find(names.begin(), names.end(), message.Name()) == names.end()) return;
    statusText_ = message.Body().has_value() ? BodyToString(message.Body()) : std::string();
}

}  // namespace qv
