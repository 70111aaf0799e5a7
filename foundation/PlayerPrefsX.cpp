/*
 * Keeps JSON values and local time stamps as text under the caller's keys in the engine's
 * settings. Set and Get convert through JsonManager, while SaveNowTickByKey writes a plain decimal
 * number that ChecIsNewDayByKey parses again. The day test only reads: once it is true it stays so
 * until the caller saves a new stamp.
 */
#include "foundation/PlayerPrefsX.h"

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "foundation/JsonManager.h"
#include "foundation/UtilityHelp.h"

namespace qv {

nlohmann::json PlayerPrefsX::Get(const std::string& key) {
    if (!engine::PlayerPrefs::HasKey(key)) return nullptr;
    auto value = JsonManager::ParseJson(std::string_view(engine::PlayerPrefs::GetString(key)));
    // Unreadable text, a stored JSON null and a missing key all come back as null; HasKey tells
    // only the last one apart.
    return value ? std::move(*value) : nlohmann::json();
}

void PlayerPrefsX::Set(const std::string& key, const nlohmann::json& value) {
    engine::PlayerPrefs::SetString(key, JsonManager::Serialize(value));
}

bool PlayerPrefsX::HasKey(const std::string& key) { return engine::PlayerPrefs::HasKey(key); }

void PlayerPrefsX::DeleteKey(const std::string& key) { engine::PlayerPrefs::DeleteKey(key); }

void PlayerPrefsX::SaveNowTickByKey(const std::string& key) {
    engine::PlayerPrefs::SetString(key, std::to_string(engine::Clock::LocalNowTicks()));
}

bool PlayerPrefsX::ChecIsNewDayByKey(const std::string& key) {
    const std::string text = engine::PlayerPrefs::GetString(key, "");
    if (text.empty()) return true;
    int64_t stamp = 0;
    // The day after the stamp's must exist too, hence the bound one day short of the last tick.
    if (!UtilityHelp::TryParseInt64(text, stamp) || stamp < 0 ||
        stamp > UtilityHelp::MaxTicks - UtilityHelp::kTicksPerDay) {
        engine::Debug::LogWarning("[PlayerPrefsX] damaged time stamp under \"" + key + "\": counted as a new day");
        return true;
    }
    const int64_t midnight = UtilityHelp::DateOfTicks(stamp) + UtilityHelp::kTicksPerDay;
    // The comparison is strict, so the tick of midnight itself still belongs to the old day. A
    // clock set back before the stamp gives false.
    return engine::Clock::LocalNowTicks() > midnight;
}

}  // namespace qv
