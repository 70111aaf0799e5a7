// Static toolbox: duration and date texts, calendar arithmetic on 100 ns ticks, number and text
// parsing, MD5 text, colours, percentages, file reads, subtree walks of engine objects and a form
// post as a cooperative task. Main thread only for the object and web operations; the text,
// number and date helpers keep no state and may be called from any thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Color.h"
#include "engine/io/WebRequest.h"
#include "foundation/StringFormat.h"

namespace qv {

// A calendar date and time of day, without a time zone.
struct DateTimeParts {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int64_t fractionTicks = 0;  // below one second
};

class UtilityHelp {
public:
    using EventHandler = std::function<void(engine::GameObject*)>;
    using OnPostWWWFinish = std::function<void(engine::WebRequest&)>;
    // Fields of a form post, in the order they are sent; each value goes as its text form.
    using PostFields = std::vector<std::pair<std::string, FormatArg>>;

    // 1970-01-01 00:00:00 UTC in ticks.
    static constexpr int64_t UtcEpoch = engine::Clock::kUnixEpochTicks;

    // Logs "[UtilityHelp] assertion failed" when false; returns the condition.
    static bool Assert(bool condition);

    // Depth first over the subtree, each child before its own children and those before the next
    // child; the node itself is not compared. Null for a null node or no match.
    static engine::Transform* FindInChildren(engine::Transform* node, std::string_view name);
    static engine::GameObject* FindObjectInChildren(engine::Transform* node, std::string_view name);
    // The handler on the object, then on its subtree depth first. Null object: logs "ForeachChildDo".
    static void ForeachChildDo(engine::GameObject* object, const EventHandler& handler);
    // Null object: logs "SetChildrenActive".
    static void SetChildrenActive(engine::GameObject* object, bool active);
    template <class T>
    static T* GetOrAddComponent(engine::GameObject* object) {
        if (!object) return nullptr;
        if (T* existing = object->GetComponent<T>()) return existing;
        return object->AddComponent<T>();
    }

    // MD5 of the text's UTF-8 bytes, 32 lower-case hex digits.
    static std::string GetMd5Hash(std::string_view text);
    // MD5 of a file's bytes read in pieces, 32 lower-case hex digits; none when it can't be read.
    static std::optional<std::string> GetFileMd5Hash(const std::string& path);
    static engine::Color RGBColor(int r, int g, int b);
    // Upper-case hex of each component without padding: (255, 0, 10) gives "FF0A".
    static std::string RGB16Str(int r, int g, int b);
    // Local ticks of UtcEpoch + seconds.
    static int64_t GetLocalDTBySec(double seconds);

    // Duration texts of whole seconds (0 or more).
    static std::string GetDetailTimeSringWithDHMS_colon(int32_t seconds, bool letters);
    static std::string GetDetailTimeSringWithDHMS(int32_t seconds);
    static std::string GetDetailTimeSringWithChineseDHMS(int32_t seconds);
    static std::string GetDetailTimeSringWithHMS(int32_t seconds, bool letters);

    // "y-M-d" and "H:m:s" to ticks. Not three parts each: logs "ConvertDateTime : <date>  <time>"
    // and gives the current UTC time. A part that is no number or a value outside the calendar:
    // logs and gives empty.
    static std::optional<int64_t> ConvertDateTime(std::string_view date, std::string_view time);
    // The date of `ticks` at the time "H:m:s". Not three parts: logs "ConvertDateTime : <time>"
    // and gives `ticks` unchanged; a malformed part logs and gives empty.
    static std::optional<int64_t> ConvertDateTime(int64_t ticks, std::string_view time);

    // The largest value; null or empty logs and gives 0.
    static int32_t GetMaxValueFromList(const std::vector<int32_t>* valueList);
    // Length in characters (Unicode code points of the UTF-8 text).
    static int32_t GetStringLength(std::string_view text);
    // The first floor(n / 3) characters when the text is longer, else the whole text.
    static void GetStringByteLenWithMaxLen(std::string_view text, int32_t n, std::string& out);

    // Posts the fields to the address as a form and waits for the answer; logs "error is :<error>"
    // or "request result :<text>", then calls the callback with the finished request.
    static engine::Task PostWWW(std::string url, std::optional<PostFields> fields, OnPostWWWFinish onFinish);

    // "--" 0; "<n>d" n * 86400, "<n>h" n * 3600, "<n>m" n * 60 (either case); else the whole text
    // as seconds. A text that does not read logs "GetPeriodSeconds:<reason>" and gives 0.
    static int32_t GetPeriodSeconds(std::string_view period);

    static float GetPercent(int32_t current, int32_t total);
    static float GetPercent(float current, float total);

    // The file read as text (UTF-8 unless a byte-order mark names UTF-16 or UTF-32) and returned
    // as UTF-8 without a mark; empty when unreadable (logged by engine::Files).
    static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::string& path);
    // The bytes as stored.
    static std::optional<std::vector<uint8_t>> ReadAllBytes2(const std::string& path);
    static bool CheckFileExists(const std::string& path);

    // Shared parsing and calendar helpers.
    // A decimal 32-bit number with optional surrounding white space and sign.
    static bool TryParseInt32(std::string_view text, int32_t& value);
    static bool TryParseInt64(std::string_view text, int64_t& value);
    // Empty when a field is outside the calendar (years 1 to 9999).
    static std::optional<int64_t> TicksFromDateTime(const DateTimeParts& parts);
    // REQUIRES: 0 <= ticks <= MaxTicks.
    static DateTimeParts DateTimeFromTicks(int64_t ticks);
    static constexpr int64_t kTicksPerDay = 86400LL * engine::Clock::kTicksPerSecond;
    // 00:00 of the ticks' day. REQUIRES: ticks >= 0.
    static int64_t DateOfTicks(int64_t ticks) { return ticks - ticks % kTicksPerDay; }
    // Ticks of 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3155378975999999999LL;
    // "yyyy-MM-dd", optionally followed by " " or "T" and "HH:mm" or "HH:mm:ss" (fraction
    // allowed); "/" may stand for "-". Empty when the text is no such date.
    static std::optional<int64_t> ParseDateTime(std::string_view text);
    // "yyyy-MM-dd".
    static std::string FormatDate(int64_t ticks);
};

}  // namespace qv
