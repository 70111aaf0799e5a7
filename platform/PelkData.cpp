/*
 * Keeps a bag of named values that travels as JSON text. The setters store every value as text,
 * and the typed getters parse that text again on each read, so a bag filled by setters and one
 * read from JSON answer alike. The dictionary itself may be absent, which readers treat as empty
 * and writers repair.
 */
#include "platform/PelkData.h"

#include <cstdlib>

#include "engine/core/Debug.h"
#include "foundation/UtilityHelp.h"
#include "platform/OrderedJson.h"

namespace qv::pelksdk {

std::string PelkDataParser::Serialize(const std::optional<nlohmann::ordered_json>& dict) {
    return dict ? dict->dump() : std::string();
}

// Three outcomes: an object, none with `failed` false for text that is not JSON, and none with
// `failed` true for, say, "[1]".
std::optional<nlohmann::ordered_json> PelkDataParser::Deserialize(const std::string& text, bool& failed) {
    failed = false;
    if (text.empty()) return nlohmann::ordered_json::object();
    auto parsed = ParseOrderedJson(text);
    if (!parsed) return std::nullopt;
    if (!parsed->is_object()) {
        engine::Debug::LogError("[PelkData] data is JSON but no object (" + std::to_string(text.size()) + " bytes)");
        failed = true;
        return std::nullopt;
    }
    return parsed;
}

void PelkData::SetData(const std::string& key, const std::optional<std::string>& value) {
    // A bag may have lost its dictionary to a text that was not JSON; the first write creates one.
    if (!dict_) dict_ = nlohmann::ordered_json::object();
    (*dict_)[key] = value.value_or("");
}

void PelkData::SetInt(const std::string& key, int32_t value) { SetData(key, std::to_string(value)); }
void PelkData::SetBool(const std::string& key, bool value) { SetData(key, value ? "1" : "0"); }

void PelkData::SetStringArray(const std::string& key, const std::optional<std::vector<std::string>>& texts) {
    // The array is stored as its JSON text, not as a nested array, so {"a", "b"} reads back
    // through GetData as ["a","b"]. No list gives "[]".
    SetData(key, nlohmann::ordered_json(texts.value_or(std::vector<std::string>())).dump());
}

std::string PelkData::GetData(const std::string& key) const {
    if (!dict_) return "";
    auto it = dict_->find(key);
    // A missing key and a null member both read as "", so callers cannot tell them apart.
    return it == dict_->end() ? std::string() : JsonTextForm(*it);
}

std::optional<int64_t> PelkData::GetInt(const std::string& key) const {
    int64_t value = 0;
    if (!UtilityHelp::TryParseInt64(GetData(key), value)) {
        engine::Debug::LogError("[PelkData] '" + key + "' is no integer");
        return std::nullopt;
    }
    return value;
}

bool PelkData::GetBool(const std::string& key) const {
    auto value = GetInt(key);
    // Only 1 is true. A JSON true becomes the text "true", which is no integer, so it reads as
    // false and is logged.
    return value && *value == 1;
}

double PelkData::GetFloat(const std::string& key) const {
    const std::string text = GetData(key);
    if (text.empty()) return 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // The whole text must be a number: "1.5" gives 1.5, while "1.5x" gives 0.
    return end == text.c_str() + text.size() ? value : 0;
}

bool PelkData::StringToData(const std::string& text) {
    bool failed = false;
    dict_ = PelkDataParser::Deserialize(text, failed);
    // Only JSON of the wrong kind gets an empty object here. Text that is not JSON leaves no
    // dictionary and returns true.
    if (failed) dict_ = nlohmann::ordered_json::object();
    return !failed;
}

}  // namespace qv::pelksdk
