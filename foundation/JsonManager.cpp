#include "foundation/JsonManager.h"

#include "engine/core/JsonReader.h"
#include "engine/io/Files.h"

namespace qv {
namespace {

using nlohmann::json;

std::string_view SkipBom(std::string_view text) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
    }
    return true;
}

// The parsed value; on a reader error the reason goes to `error` and nothing is logged here.
// A text that reads as null (or holds no value at all) logs the null message.
std::optional<json> Parse(std::string_view text, std::string& error) {
    text = SkipBom(text);
    if (IsBlank(text)) {
        engine::Debug::LogError(JsonManager::kNullMessage);
        return std::nullopt;
    }
    auto value = engine::JsonReader::Parse(text, &error);
    if (value && value->is_null()) {
        engine::Debug::LogError(JsonManager::kNullMessage);
        return std::nullopt;
    }
    return value;
}

std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

std::optional<json> JsonManager::ParseJson(std::string_view text) {
    std::string error;
    auto value = Parse(text, error);
    if (!error.empty()) engine::Debug::LogException("[JsonManager] " + error);
    return value;
}

std::optional<json> JsonManager::ParseJson(std::span<const uint8_t> bytes) { return ParseJson(AsText(bytes)); }

std::optional<json> JsonManager::ParseFile(const std::string& path) {
    auto bytes = engine::Files::ReadAllBytes(path);
    if (!bytes) {
        engine::Debug::LogError("[JsonManager] " + path);
        engine::Debug::LogException("[JsonManager] the file cannot be read");
        return std::nullopt;
    }
    std::string error;
    auto value = Parse(AsText(*bytes), error);
    if (!error.empty()) {
        engine::Debug::LogError("[JsonManager] " + path);
        engine::Debug::LogException("[JsonManager] " + error);
    }
    return value;
}

std::string JsonManager::Serialize(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::shared_ptr<ConfigTable> JsonManager::Parse2Table(std::span<const uint8_t> bytes) {
    return Parse2Table(AsText(bytes));
}

std::shared_ptr<ConfigTable> JsonManager::Parse2Table(std::string_view text) {
    auto columns = ParseJson(text);
    if (!columns) {
        engine::Debug::LogException("[JsonManager] Parse2Table: no table could be set up from the text");
        return nullptr;
    }
    bool missingIdOnly = columns->is_object() && !columns->contains(ConfigTable::IdKey);
    auto table = std::make_shared<ConfigTable>();
    if (!table->ResetData(std::move(*columns)) && !missingIdOnly) return nullptr;
    // A table without "id" is handed out empty, as readers expect; one that failed its checks is not.
    return table;
}

ConfigRows JsonManager::ParseConfigRows(std::span<const uint8_t> bytes) {
    return ConfigRows(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

ConfigRows JsonManager::ParseConfigRows(std::string_view text) {
    return ConfigRows(std::vector<uint8_t>(text.begin(), text.end()));
}

ConfigTable::RowRange::iterator ConfigRows::begin() {
    if (!table_) table_ = std::make_unique<ConfigTable>();
    auto columns = JsonManager::ParseJson(std::span<const uint8_t>(bytes_));
    if (!columns) {
        table_->ResetData(json::object({{ConfigTable::IdKey, json::array()}}));
        return table_->Iterate().begin();
    }
    table_->ResetData(std::move(*columns));
    return table_->Iterate().begin();
}

}  // namespace qv
