/*
 * Reads typed values out of one loosely written JSON entry. GetInt and GetString take the key's
 * text from NoticeInfoKey and answer 0 or an empty text instead of failing, so callers need no
 * checks of their own.
 */
#include "login/NoticeInfo.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/JsonConfigBase.h"
#include "foundation/LanguageMgr.h"

namespace qv {
namespace {

// The language's texts under "multilingual": an object, or a text holding the object's JSON.
nlohmann::json MultilingualTable(const nlohmann::json& value) {
    // Parsing runs without exceptions: broken JSON gives a discarded value, which is not an object
    // and so ends as null.
    if (value.is_object()) return value;
    if (value.is_string()) {
        auto parsed = nlohmann::json::parse(value.get<std::string>(), nullptr, false);
        if (parsed.is_object()) return parsed;
    }
    return nullptr;
}

// Despite the name, a value out of range becomes 0, not the nearest limit. The test must precede
// the cast, which is undefined for such values. In the default rounding mode halves go to the even
// neighbour: 1.5 and 2.5 both give 2.
int32_t Clamp32(double v) {
    if (!std::isfinite(v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

std::string NoticeInfoTypeName(NoticeInfoType type) {
    switch (type) {
        case NoticeInfoType::None:
            return "None";
        case NoticeInfoType::CloseServerNotice:
            return "CloseServerNotice";
        case NoticeInfoType::UpdateNotice:
            return "UpdateNotice";
        case NoticeInfoType::LoginNotice:
            return "LoginNotice";
        case NoticeInfoType::ForceUpdateNotice:
            return "ForceUpdateNotice";
        case NoticeInfoType::Num:
            return "Num";
    }
    // Reached by numbers cast from the notice list that have no enumerator: 7 gives "7".
    return std::to_string(static_cast<int32_t>(type));
}

const char* NoticeInfoKey(NoticeInfoValueEnum key) {
    static const char* const kKeys[] = {"type",       "show",       "skip",          "title",
                                        "content",    "btntext",    "multilingual",  "url",
                                        "onceoneday", "messagebox", "noticeversion", "stringconst"};
    // The table follows the enumerator order, so url, number 7, finds "url". A negative key turns
    // into a huge index and fails the same test.
    const auto i = static_cast<size_t>(key);
    return i < std::size(kKeys) ? kKeys[i] : "";
}

int32_t NoticeInfo::GetInt(NoticeInfoValueEnum key) const {
    auto it = entry_.find(NoticeInfoKey(key));
    if (it == entry_.end()) return 0;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_number()) return Clamp32(it->get<double>());
    if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        int32_t v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number: "12" gives 12, while "12a", " 12" and "3000000000" (too
        // large) give 0.
        if (ec == std::errc() && end == text.data() + text.size()) return v;
    }
    return 0;
}

std::string NoticeInfo::GetString(NoticeInfoValueEnum key) const {
    const char* name = NoticeInfoKey(key);
    if (key == NoticeInfoValueEnum::title || key == NoticeInfoValueEnum::content ||
        key == NoticeInfoValueEnum::btntext) {
        auto multi = entry_.find(NoticeInfoKey(NoticeInfoValueEnum::multilingual));
        if (multi != entry_.end()) {
            const nlohmann::json table = MultilingualTable(*multi);
            const std::string& language = LanguageMgr::Instance().LanguageName();
            if (table.is_object() && table.contains(language)) {
                // Each language's value may again be an object or a text holding JSON, hence the
                // second unpacking. A missing or null text falls through to the entry's own key.
                const nlohmann::json texts = MultilingualTable(table[language]);
                if (texts.is_object() && texts.contains(name) && !texts[name].is_null())
                    return JsonConfigBase::TextForm(texts[name]);
            }
        }
    }
    auto it = entry_.find(name);
    if (it == entry_.end() || it->is_null()) return "";
    return JsonConfigBase::TextForm(*it);
}

}  // namespace qv
