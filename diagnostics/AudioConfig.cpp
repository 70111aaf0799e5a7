/*
 * Turns a table row into playback settings and picks one of its clip units for a play. The audio
 * manager drops rows that yield no units when it loads the table, and so uses the result of
 * GetPlayInfo without checking it.
 */
#include "diagnostics/AudioConfig.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "foundation/ConfigTable.h"

namespace qv {
namespace {

// A missing key or a value that is not an integer reads as 0, and larger numbers are clamped to
// the int32_t range. Unsigned values are capped before the cast, because 18446744073709551615
// would otherwise turn into -1.
int32_t IntOf(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    const int64_t value =
        it->is_number_unsigned()
            ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<int32_t>::max()))
            : it->get<int64_t>();
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

bool AudioConfig::ParseConfig(const ConfigRow& row) {
    Priority = row.GetInt("priority");
    // Single precision, as the settings are kept.
    FadeinTime = static_cast<float>(row.GetInt("ctrl_fadein")) * 0.001f;
    FadeoutTime = static_cast<float>(row.GetInt("ctrl_fadeout")) * 0.001f;
    // A cell of 30 becomes 0.3.
    BgmCtrl.VolumeRate = static_cast<float>(row.GetInt("ctrl_bgm")) * 0.01f;
    BgmCtrl.CtrlTime = static_cast<float>(row.GetInt("ctrl_time")) * 0.001f;
    // Parsing into the same object again replaces its units instead of adding to them.
    ClipUnits.clear();
    if (auto content = row.GetList("content")) {
        for (const nlohmann::json& item : *content) {
            if (!item.is_object()) {
                engine::Debug::LogError("[AudioConfig] a \"content\" entry is not an object");
                continue;
            }
            ClipUnit unit;
            auto path = item.find("path");
            if (path != item.end() && path->is_string()) unit.ClipPath = path->get<std::string>();
            // A missing "times" gives 0, not the struct's default of 1, so the unit loops; a
            // missing "volume" likewise gives silence.
            unit.PlayTimes = IntOf(item, "times");
            unit.Volume = static_cast<float>(IntOf(item, "volume")) / 100.0f;
            ClipUnits.push_back(std::move(unit));
        }
    }
    return true;
}

std::optional<AudioConfig::ClipUnit> AudioConfig::GetPlayInfo() const {
    if (ClipUnits.empty()) return std::nullopt;
    // Relies on Range leaving out its upper bound: three units need an index of 0, 1 or 2.
    return ClipUnits[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ClipUnits.size())))];
}

}  // namespace qv
