/*
 * EmojiIndex fetches the file's bytes from the set reader or, without one, from ResourceManager,
 * and passes them to ParseTable, which keeps the good rows up to the first bad one. The table and
 * the reader are shared by the whole program in function-local statics, created on first use.
 */
#include "widgets/EmojiConfigUtils.h"

#include <charconv>
#include <cmath>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Utf.h"
#include "foundation/JsonManager.h"
#include "resources/ResourceManager.h"

namespace qv {
namespace {

// A null pointer means not read yet, while an empty table means read without any usable rows.
std::unique_ptr<EmojiConfigUtils::Table>& Stored() {
    static std::unique_ptr<EmojiConfigUtils::Table> table;
    return table;
}

EmojiConfigUtils::BytesReader& Reader() {
    static EmojiConfigUtils::BytesReader reader;
    return reader;
}

// A cell value: a number, or a text holding a decimal number (nothing else around it).
std::optional<float> CellFloat(const nlohmann::json& v) {
    if (v.is_number()) {
        float f = v.get<float>();
        return std::isfinite(f) ? std::optional<float>(f) : std::nullopt;
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    float f = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f, std::chars_format::general);
    // The end check refuses trailing characters, as in "0.5 ". from_chars also accepts "inf" and
    // "nan", which the finite check turns away.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(f)) return std::nullopt;
    return f;
}

std::optional<std::u16string> CellKey(const nlohmann::json& v) {
    if (v.is_string()) return engine::Utf8ToUtf16(v.get_ref<const std::string&>());
    // A numeric key becomes its JSON text, so 12 is stored as "12".
    if (v.is_number()) return engine::Utf8ToUtf16(v.dump());
    return std::nullopt;
}

}  // namespace

EmojiConfigUtils::Table EmojiConfigUtils::ParseTable(std::span<const uint8_t> bytes) {
    Table table;
    std::optional<nlohmann::json> doc = JsonManager::ParseJson(bytes);
    if (!doc) return table;
    if (!doc->is_array()) {
        engine::Debug::LogError("[EmojiConfig] not an array: " + std::string(kConfigName));
        return table;
    }
    size_t row = 0;
    for (const nlohmann::json& r : *doc) {
        std::optional<std::u16string> key;
        std::optional<float> x, y, size;
        // The members are checked first because operator[] on a const JSON object must not be
        // given a missing key.
        if (r.is_object() && r.contains("Key") && r.contains("X") && r.contains("Y") && r.contains("Size")) {
            key = CellKey(r["Key"]);
            x = CellFloat(r["X"]);
            y = CellFloat(r["Y"]);
            size = CellFloat(r["Size"]);
        }
        // Rows read before the bad one stay in the table. The logged row number counts from 0.
        if (!key || !x || !y || !size) {
            engine::Debug::LogError("[EmojiConfig] bad row " + std::to_string(row) + ", reading stops");
            break;
        }
        // emplace does not overwrite, so the first row with a key keeps its values.
        if (!table.emplace(*key, EmojiInfo{*x, *y, *size, 0}).second) {
            engine::Debug::LogError("[EmojiConfig] repeated key " + engine::Utf16ToUtf8(*key) + ", reading stops");
            break;
        }
        ++row;
    }
    return table;
}

// The reference stays valid until Clear destroys the table; callers should not hold it across that
// call.
const EmojiConfigUtils::Table& EmojiConfigUtils::EmojiIndex() {
    auto& stored = Stored();
    if (stored) return *stored;
    // Stored before reading: a missing or broken file is not read again until Clear.
    stored = std::make_unique<Table>();
    std::optional<std::vector<uint8_t>> bytes =
        Reader() ? Reader()(kConfigName) : ResourceManager::LoadMultiVersionConfigBytes(kConfigName);
    if (!bytes || bytes->empty()) return *stored;
    *stored = ParseTable(*bytes);
    return *stored;
}

void EmojiConfigUtils::Clear() { Stored().reset(); }

// A table already read stays in use, so a new reader takes effect after Clear. An empty reader
// restores the default source.
void EmojiConfigUtils::SetBytesReader(BytesReader reader) { Reader() = std::move(reader); }

}  // namespace qv
