// One entry of the notice list ("/notice.json"): its kind, its keys and how they read, and the
// record of a notice version kept in the stored settings. An entry is made from the JSON object
// and never changed. Main thread only (texts follow the current language).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace qv {

enum class NoticeInfoType : int32_t {
    None = 0,
    CloseServerNotice = 1,
    UpdateNotice = 2,
    LoginNotice = 3,
    ForceUpdateNotice = 4,
    Num = 5,
};
// The enumerator's name, or the number for a value outside the enumeration.
std::string NoticeInfoTypeName(NoticeInfoType type);

// The keys of an entry; the key text is the enumerator's name.
enum class NoticeInfoValueEnum : int32_t {
    type = 0,
    show,
    skip,
    title,
    content,
    btntext,
    multilingual,
    url,
    onceoneday,
    messagebox,
    noticeversion,
    stringconst,
};
const char* NoticeInfoKey(NoticeInfoValueEnum key);

struct NoticeVersion {
    NoticeInfoType type = NoticeInfoType::None;
    std::string version;
};

class NoticeInfo {
public:
    // REQUIRES: an object.
    explicit NoticeInfo(nlohmann::json entry) : entry_(std::move(entry)) {}

    // A number, a numeric text or a boolean (true 1) as a 32-bit integer; 0 when missing or
    // not convertible.
    int32_t GetInt(NoticeInfoValueEnum key) const;
    // The value's text; for "title", "content" and "btntext" the current language's text from
    // "multilingual" when it has one. "" when missing.
    std::string GetString(NoticeInfoValueEnum key) const;

private:
    nlohmann::json entry_;
};

}  // namespace qv
