// Values kept as JSON text in the engine's stored settings, and the once-a-day test on local
// tick stamps ("<decimal ticks since 0001-01-01 on the local wall clock>"). Main thread only,
// like engine::PlayerPrefs beneath it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace qv {

class PlayerPrefsX {
public:
    // The stored JSON text as a value; null without the key or when the text is no JSON (logged
    // by the JSON reader).
    static nlohmann::json Get(const std::string& key);
    // Stores the value's JSON text (a text value keeps its quotes).
    static void Set(const std::string& key, const nlohmann::json& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // Stores the current local time as ticks.
    static void SaveNowTickByKey(const std::string& key);
    // True when the local clock is past the midnight that ends the stored stamp's day, or when
    // there is no stamp. A damaged stamp (no number, or outside the calendar) is logged with
    // "[PlayerPrefsX]" and counts as a new day, so the daily event is not lost for good.
    static bool ChecIsNewDayByKey(const std::string& key);
};

}  // namespace qv
