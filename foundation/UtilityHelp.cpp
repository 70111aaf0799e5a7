#include "foundation/UtilityHelp.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>

#include "engine/core/Debug.h"
#include "engine/core/Utf.h"
#include "engine/io/Files.h"

namespace qv {
namespace {

constexpr int64_t kTicksPerSecond = engine::Clock::kTicksPerSecond;
constexpr int64_t kDaysTo1970 = engine::Clock::kUnixEpochTicks / UtilityHelp::kTicksPerDay;

struct Dhms {
    int32_t d, h, m, s;
};

Dhms Split(int32_t seconds) { return {seconds / 86400, (seconds % 86400) / 3600, (seconds % 3600) / 60, seconds % 60}; }

std::string Two(int32_t v) { return StringFormat::FormatArgs("{0:00}", v); }

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::vector<std::string_view> SplitAt(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Reads exactly the digits of `text` into `value`; false for anything else.
bool Digits(std::string_view text, int& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

// Decodes one UTF-8 sequence at `i`; an invalid one reads as U+FFFD and consumes one byte.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 6 ? 2 : (b0 >> 4) == 14 ? 3 : (b0 >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> uint32_t {
        auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
            uint32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                engine::AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                i += 2;
                continue;
            }
        }
        engine::AppendUtf8(out, u);
    }
    return out;
}

std::string Utf32ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        uint32_t cp = 0;
        for (int k = 0; k < 4; ++k) {
            auto b = static_cast<unsigned char>(bytes[i + (bigEndian ? k : 3 - k)]);
            cp = cp << 8 | b;
        }
        engine::AppendUtf8(out, cp);
    }
    return out;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool UtilityHelp::Assert(bool condition) {
    if (!condition) engine::Debug::LogError("[UtilityHelp] assertion failed");
    return condition;
}

engine::Transform* UtilityHelp::FindInChildren(engine::Transform* node, std::string_view name) {
    if (!node) return nullptr;
    for (engine::Transform* child : node->children()) {
        if (child->gameObject()->name() == name) return child;
        if (engine::Transform* hit = FindInChildren(child, name)) return hit;
    }
    return nullptr;
}

engine::GameObject* UtilityHelp::FindObjectInChildren(engine::Transform* node, std::string_view name) {
    engine::Transform* hit = FindInChildren(node, name);
    return hit ? hit->gameObject() : nullptr;
}

void UtilityHelp::ForeachChildDo(engine::GameObject* object, const EventHandler& handler) {
    if (!object) {
        engine::Debug::LogError("ForeachChildDo");
        return;
    }
    if (handler) handler(object);
    // A copy: the handler may reparent or create objects.
    const std::vector<engine::GameObject*> children = object->ChildObjects();
    for (engine::GameObject* child : children) ForeachChildDo(child, handler);
}

void UtilityHelp::SetChildrenActive(engine::GameObject* object, bool active) {
    if (!object) {
        engine::Debug::LogError("SetChildrenActive");
        return;
    }
    object->SetActive(active);
    const std::vector<engine::GameObject*> children = object->ChildObjects();
    for (engine::GameObject* child : children) SetChildrenActive(child, active);
}

std::string UtilityHelp::GetMd5Hash(std::string_view text) {
    std::string out;
    CryptoPP::Weak::MD5 md5;
    CryptoPP::StringSource(
        reinterpret_cast<const CryptoPP::byte*>(text.data()), text.size(), true,
        new CryptoPP::HashFilter(md5, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), false)));
    return out;
}

std::optional<std::string> UtilityHelp::GetFileMd5Hash(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    CryptoPP::Weak::MD5 md5;
    std::vector<char> chunk(1 << 20);
    while (in) {
        in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        md5.Update(reinterpret_cast<const CryptoPP::byte*>(chunk.data()), static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) return std::nullopt;
    std::string out;
    CryptoPP::byte digest[CryptoPP::Weak::MD5::DIGESTSIZE];
    md5.Final(digest);
    CryptoPP::StringSource(digest, sizeof digest, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(out), false));
    return out;
}

engine::Color UtilityHelp::RGBColor(int r, int g, int b) {
    return engine::Color(static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                         1.0f);
}

std::string UtilityHelp::RGB16Str(int r, int g, int b) { return StringFormat::FormatArgs("{0:X}{1:X}{2:X}", r, g, b); }

int64_t UtilityHelp::GetLocalDTBySec(double seconds) {
    return UtcEpoch + static_cast<int64_t>(seconds * static_cast<double>(kTicksPerSecond)) +
           engine::Clock::LocalOffsetTicks();
}

std::string UtilityHelp::GetDetailTimeSringWithDHMS_colon(int32_t seconds, bool letters) {
    const Dhms t = Split(seconds);
    std::string out;
    if (t.d != 0) out += std::to_string(t.d) + (letters ? "d" : ":");
    if (t.h != 0) out += Two(t.h) + (letters ? "h" : ":");
    out += Two(t.m) + (letters ? "m" : ":");
    out += Two(t.s) + (letters ? "s" : "");
    return out;
}

std::string UtilityHelp::GetDetailTimeSringWithDHMS(int32_t seconds) {
    const Dhms t = Split(seconds);
    std::string out;
    if (t.d != 0) out += std::to_string(t.d) + "d";
    if (t.h != 0) out += std::to_string(t.h) + "h";
    return out + std::to_string(t.m) + "m" + std::to_string(t.s) + "s";
}

std::string UtilityHelp::GetDetailTimeSringWithChineseDHMS(int32_t seconds) {
    const Dhms t = Split(seconds);
    std::string out;
    if (t.d != 0) out += std::to_string(t.d) + "d";
    if (t.h != 0) out += std::to_string(t.h) + "h";
    if (t.m != 0) out += std::to_string(t.m) + "m";
    if (t.s != 0) out += std::to_string(t.s) + "s";
    return out;
}

std::string UtilityHelp::GetDetailTimeSringWithHMS(int32_t seconds, bool letters) {
    const Dhms t = Split(seconds);
    auto unit = [letters](int32_t v, const char* letter) { return std::to_string(v) + (letters ? letter : ""); };
    if (seconds >= 86400) return unit(t.d, "d") + (t.h != 0 ? unit(t.h, "h") : "");
    if (seconds >= 3600) return unit(t.h, "h") + unit(t.m, "m");
    if (seconds >= 60) return unit(t.m, "m") + unit(t.s, "s");
    if (seconds >= 1) return unit(t.s, "s");
    return "0";
}

std::optional<int64_t> UtilityHelp::ConvertDateTime(std::string_view date, std::string_view time) {
    const auto d = SplitAt(date, '-');
    const auto t = SplitAt(time, ':');
    if (d.size() != 3 || t.size() != 3) {
        engine::Debug::LogError("ConvertDateTime : " + std::string(date) + "  " + std::string(time));
        return engine::Clock::UtcNowTicks();
    }
    int32_t v[6];
    const std::string_view parts[6] = {d[0], d[1], d[2], t[0], t[1], t[2]};
    for (int i = 0; i < 6; ++i) {
        if (!TryParseInt32(parts[i], v[i])) {
            engine::Debug::LogError("[UtilityHelp] ConvertDateTime: not a number: " + std::string(parts[i]));
            return std::nullopt;
        }
    }
    auto ticks = TicksFromDateTime({v[0], v[1], v[2], v[3], v[4], v[5], 0});
    if (!ticks) {
        engine::Debug::LogError("[UtilityHelp] ConvertDateTime: outside the calendar: " + std::string(date) + " " +
                                std::string(time));
    }
    return ticks;
}

std::optional<int64_t> UtilityHelp::ConvertDateTime(int64_t ticks, std::string_view time) {
    const auto t = SplitAt(time, ':');
    if (t.size() != 3) {
        engine::Debug::LogError("ConvertDateTime : " + std::string(time));
        return ticks;
    }
    int32_t v[3];
    for (int i = 0; i < 3; ++i) {
        if (!TryParseInt32(t[i], v[i])) {
            engine::Debug::LogError("[UtilityHelp] ConvertDateTime: not a number: " + std::string(t[i]));
            return std::nullopt;
        }
    }
    if (ticks < 0 || ticks > MaxTicks) {
        engine::Debug::LogError("[UtilityHelp] ConvertDateTime: date outside the calendar");
        return std::nullopt;
    }
    DateTimeParts p = DateTimeFromTicks(ticks);
    p.hour = v[0];
    p.minute = v[1];
    p.second = v[2];
    p.fractionTicks = 0;
    auto result = TicksFromDateTime(p);
    if (!result) engine::Debug::LogError("[UtilityHelp] ConvertDateTime: time outside the day: " + std::string(time));
    return result;
}

int32_t UtilityHelp::GetMaxValueFromList(const std::vector<int32_t>* valueList) {
    if (!valueList || valueList->empty()) {
        engine::Debug::LogError("GetMaxValueFromList Error: valueList == null or valueList.Count == 0");
        return 0;
    }
    return *std::max_element(valueList->begin(), valueList->end());
}

int32_t UtilityHelp::GetStringLength(std::string_view text) {
    int32_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) NextCodePoint(text, i);
    return n;
}

void UtilityHelp::GetStringByteLenWithMaxLen(std::string_view text, int32_t n, std::string& out) {
    const int32_t keep = n / 3;
    if (GetStringLength(text) <= keep) {
        out = std::string(text);
        return;
    }
    size_t i = 0;
    for (int32_t c = 0; c < keep && i < text.size(); ++c) NextCodePoint(text, i);
    out = std::string(text.substr(0, i));
}

engine::Task UtilityHelp::PostWWW(std::string url, std::optional<PostFields> fields, OnPostWWWFinish onFinish) {
    engine::WebRequest::FormFields form;
    if (fields) {
        for (const auto& [name, value] : *fields) form.emplace_back(name, value.Text());
    }
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Post(url, form);
    // Held in a variable: a temporary inside co_await is unsafe with the compiler in use.
    std::shared_ptr<engine::WebRequestAsyncOperation> sending = request->SendWebRequest();
    co_await sending;
    if (!request->error().empty()) {
        engine::Debug::Log("error is :" + request->error());
    } else {
        engine::Debug::Log("request result :" + request->text());
    }
    if (onFinish) onFinish(*request);
}

int32_t UtilityHelp::GetPeriodSeconds(std::string_view period) {
    if (period == "--") return 0;
    int64_t factor = 1;
    std::string_view number = period;
    if (!period.empty()) {
        switch (period.back()) {
            case 'd':
            case 'D':
                factor = 86400;
                break;
            case 'h':
            case 'H':
                factor = 3600;
                break;
            case 'm':
            case 'M':
                factor = 60;
                break;
            default:
                break;
        }
        if (factor != 1) number.remove_suffix(1);
    }
    int32_t value = 0;
    if (!TryParseInt32(number, value)) {
        engine::Debug::LogError("GetPeriodSeconds:Input string was not in a correct format: \"" + std::string(period) +
                                "\"");
        return 0;
    }
    const int64_t seconds = value * factor;
    if (seconds > std::numeric_limits<int32_t>::max() || seconds < std::numeric_limits<int32_t>::min()) {
        engine::Debug::LogError("GetPeriodSeconds:Value was either too large or too small for an Int32: \"" +
                                std::string(period) + "\"");
        return 0;
    }
    return static_cast<int32_t>(seconds);
}

float UtilityHelp::GetPercent(int32_t current, int32_t total) {
    if (current < 1 || total < 1) return 0.0f;
    return std::min(1.0f, static_cast<float>(current) / static_cast<float>(total));
}

float UtilityHelp::GetPercent(float current, float total) {
    if (!(current > 0.0f) || !(total > 0.0f)) return 0.0f;
    return std::min(1.0f, current / total);
}

std::optional<std::vector<uint8_t>> UtilityHelp::ReadAllBytes(const std::string& path) {
    auto raw = engine::Files::ReadAllBytes(path);
    if (!raw) return std::nullopt;
    const std::string_view bytes(reinterpret_cast<const char*>(raw->data()), raw->size());
    std::string text;
    if (StartsWith(bytes, "\xEF\xBB\xBF")) {
        text = std::string(bytes.substr(3));
    } else if (StartsWith(bytes, std::string_view("\xFF\xFE\0\0", 4))) {
        text = Utf32ToUtf8(bytes.substr(4), false);
    } else if (StartsWith(bytes, std::string_view("\0\0\xFE\xFF", 4))) {
        text = Utf32ToUtf8(bytes.substr(4), true);
    } else if (StartsWith(bytes, "\xFF\xFE")) {
        text = Utf16ToUtf8(bytes.substr(2), false);
    } else if (StartsWith(bytes, "\xFE\xFF")) {
        text = Utf16ToUtf8(bytes.substr(2), true);
    } else {
        text = std::string(bytes);
    }
    // Bytes that are not UTF-8 read as U+FFFD, as a text reader gives them.
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size();) engine::AppendUtf8(clean, NextCodePoint(text, i));
    return std::vector<uint8_t>(clean.begin(), clean.end());
}

std::optional<std::vector<uint8_t>> UtilityHelp::ReadAllBytes2(const std::string& path) {
    return engine::Files::ReadAllBytes(path);
}

bool UtilityHelp::CheckFileExists(const std::string& path) { return engine::Files::FileExists(path); }

bool UtilityHelp::TryParseInt64(std::string_view text, int64_t& value) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    // Accumulate toward the negative side, which holds one more value.
    int64_t v = 0;
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const int digit = c - '0';
        if (v < (kMin + digit) / 10) return false;
        v = v * 10 - digit;
    }
    if (!negative) {
        if (v == kMin) return false;
        v = -v;
    }
    value = v;
    return true;
}

bool UtilityHelp::TryParseInt32(std::string_view text, int32_t& value) {
    int64_t v = 0;
    if (!TryParseInt64(text, v) || v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::optional<int64_t> UtilityHelp::TicksFromDateTime(const DateTimeParts& p) {
    using namespace std::chrono;
    if (p.year < 1 || p.year > 9999 || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 || p.second < 0 ||
        p.second > 59 || p.fractionTicks < 0 || p.fractionTicks >= kTicksPerSecond)
        return std::nullopt;
    const year_month_day ymd{year{p.year}, month{static_cast<unsigned>(p.month)}, day{static_cast<unsigned>(p.day)}};
    if (p.month < 1 || p.month > 12 || p.day < 1 || !ymd.ok()) return std::nullopt;
    const int64_t days = sys_days(ymd).time_since_epoch().count() + kDaysTo1970;
    return days * kTicksPerDay + (p.hour * 3600LL + p.minute * 60LL + p.second) * kTicksPerSecond + p.fractionTicks;
}

DateTimeParts UtilityHelp::DateTimeFromTicks(int64_t ticks) {
    using namespace std::chrono;
    const int64_t days = ticks / kTicksPerDay;
    int64_t rest = ticks % kTicksPerDay;
    const year_month_day ymd{sys_days{std::chrono::days{days - kDaysTo1970}}};
    DateTimeParts p;
    p.year = static_cast<int>(ymd.year());
    p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    const int64_t secs = rest / kTicksPerSecond;
    p.fractionTicks = rest % kTicksPerSecond;
    p.hour = static_cast<int>(secs / 3600);
    p.minute = static_cast<int>(secs % 3600 / 60);
    p.second = static_cast<int>(secs % 60);
    return p;
}

std::optional<int64_t> UtilityHelp::ParseDateTime(std::string_view text) {
    text = Trim(text);
    size_t split = text.find_first_of(" T");
    std::string_view datePart = text.substr(0, split);
    std::string_view timePart = split == std::string_view::npos ? std::string_view() : Trim(text.substr(split + 1));
    const char sep = datePart.find('/') != std::string_view::npos ? '/' : '-';
    const auto d = SplitAt(datePart, sep);
    DateTimeParts p;
    if (d.size() != 3 || d[0].size() != 4 || !Digits(d[0], p.year) || d[1].size() > 2 || !Digits(d[1], p.month) ||
        d[2].size() > 2 || !Digits(d[2], p.day))
        return std::nullopt;
    if (split != std::string_view::npos) {
        std::string_view fraction;
        const size_t dot = timePart.find('.');
        if (dot != std::string_view::npos) {
            fraction = timePart.substr(dot + 1);
            timePart = timePart.substr(0, dot);
        }
        const auto t = SplitAt(timePart, ':');
        if (t.size() < 2 || t.size() > 3) return std::nullopt;
        if (t[0].size() > 2 || !Digits(t[0], p.hour) || t[1].size() != 2 || !Digits(t[1], p.minute))
            return std::nullopt;
        if (t.size() == 3 && (t[2].size() != 2 || !Digits(t[2], p.second))) return std::nullopt;
        if (dot != std::string_view::npos) {
            int f = 0;
            if (t.size() != 3 || fraction.size() > 7 || !Digits(fraction, f)) return std::nullopt;
            for (size_t i = fraction.size(); i < 7; ++i) f *= 10;
            p.fractionTicks = f;
        }
    }
    return TicksFromDateTime(p);
}

std::string UtilityHelp::FormatDate(int64_t ticks) {
    const DateTimeParts p = DateTimeFromTicks(ticks);
    return StringFormat::FormatArgs("{0:0000}-{1:00}-{2:00}", p.year, p.month, p.day);
}

}  // namespace qv
