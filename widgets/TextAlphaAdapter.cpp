#include "widgets/TextAlphaAdapter.h"

#include "engine/core/Utf.h"
#include "engine/ui/Text.h"
#include "widgets/RichTextMarkup.h"

namespace qv {
namespace {

std::u16string AlphaDigits(float alpha) {
    // Scripts may set any float: outside [0, 1] it is held to the nearer end (NaN counts as 0)
    // before it is scaled, so the conversion below always fits.
    const float clamped = alpha >= 1.0f ? 1.0f : (alpha > 0.0f ? alpha : 0.0f);
    const int a = static_cast<int>(clamped * 255.0f);  // truncated toward zero
    if (a >= 255) return u"ff";
    if (a <= 0) return u"00";
    constexpr char16_t hex[] = u"0123456789abcdef";
    return {hex[a >> 4], hex[a & 15]};
}

}  // namespace

std::optional<std::u16string> TextAlphaAdapter::WithAlpha(std::u16string_view text, float alpha) {
    std::vector<MarkupMatch> values = RichTextMarkup::FindColorValues(text);
    if (values.empty()) return std::nullopt;
    const std::u16string digits = AlphaDigits(alpha);
    std::u16string out;
    out.reserve(text.size() + 2 * values.size());
    size_t last = 0;
    for (const MarkupMatch& m : values) {
        out.append(text.substr(last, m.start - last));
        // "color=#" and six digits are 13 units; anything past them is an earlier alpha byte.
        size_t keep = m.length >= 14 ? m.length - 2 : m.length;
        out.append(text.substr(m.start, keep));
        out.append(digits);
        last = m.end();
    }
    out.append(text.substr(last));
    return out;
}

void TextAlphaAdapter::Start() {
    started_ = true;
    cachedText_ = GetComponent<engine::Text>();
    if (!cachedText_ || !cachedText_->supportRichText()) return;
    active_ = true;
    callback_ = cachedText_->RegisterDirtyVerticesCallback([this] { Rewrite(); });
}

void TextAlphaAdapter::OnEnable() {
    if (started_ && active_ && cachedText_) Rewrite();
}

void TextAlphaAdapter::OnDestroy() {
    if (cachedText_ && callback_ >= 0) cachedText_->UnregisterDirtyVerticesCallback(callback_);
    callback_ = -1;
}

void TextAlphaAdapter::Rewrite() {
    std::optional<std::u16string> s = WithAlpha(engine::Utf8ToUtf16(cachedText_->text()), cachedText_->color().a);
    if (!s) return;
    // Off the list while setting the text: the set marks the vertices dirty at once.
    cachedText_->UnregisterDirtyVerticesCallback(callback_);
    cachedText_->SetText(engine::Utf16ToUtf8(*s));
    callback_ = cachedText_->RegisterDirtyVerticesCallback([this] { Rewrite(); });
}

}  // namespace qv
