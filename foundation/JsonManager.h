// The client's JSON reading and writing (over nlohmann/json) and the reader of configuration
// tables. Parse failures never escape: they are logged to the engine console and the result is
// empty. Stateless apart from what it returns; main thread only by convention (nothing shared).
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"
#include "foundation/ConfigTable.h"

namespace qv {

// The rows of a configuration table text, parsed lazily: nothing is read until the first step, and
// each begin() parses the text again. Every step yields the range's one shared row. Rows must not
// be kept past the next step or the range's life.
class ConfigRows {
public:
    explicit ConfigRows(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ConfigRows(ConfigRows&&) = default;
    ConfigRows& operator=(ConfigRows&&) = default;

    ConfigTable::RowRange::iterator begin();
    std::default_sentinel_t end() const { return {}; }

private:
    std::vector<uint8_t> bytes_;
    std::unique_ptr<ConfigTable> table_;
};

class JsonManager {
public:
    static constexpr const char* kNullMessage = "Json.Deserialize出错，得到null，请检查配置格式！！";

    // The text as a JSON value; empty when malformed (exception logged) or when it reads as null
    // (kNullMessage logged as an error). A UTF-8 byte-order mark is skipped.
    static std::optional<nlohmann::json> ParseJson(std::string_view text);
    static std::optional<nlohmann::json> ParseJson(std::span<const uint8_t> bytes);

    // The text read into a T (anything nlohmann's from_json reads); empty on failure, logged.
    template <class T>
    static std::optional<T> Deserialize(std::string_view text) {
        return Convert<T>(ParseJson(text));
    }
    template <class T>
    static std::optional<T> Deserialize(std::span<const uint8_t> bytes) {
        return Convert<T>(ParseJson(bytes));
    }
    // Reads the whole file; on failure logs the path, then the reason, and gives empty.
    template <class T>
    static std::optional<T> DeserializeFile(const std::string& path) {
        return Convert<T>(ParseFile(path));
    }

    // Compact JSON text (invalid UTF-8 in strings is replaced, never thrown).
    static std::string Serialize(const nlohmann::json& value);
    template <class T>
    static std::string Serialize(const T& value) {
        try {
            return Serialize(nlohmann::json(value));
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
            return {};
        }
    }

    // A new table from the text. Malformed JSON or a failed check: logged, null. A text without
    // "id" gives a table with Count 0 (after "数据表中没有id列！！").
    static std::shared_ptr<ConfigTable> Parse2Table(std::span<const uint8_t> bytes);
    static std::shared_ptr<ConfigTable> Parse2Table(std::string_view text);

    // The rows of a table text, as a lazy range (see ConfigRows). A text that does not parse or
    // fails the table checks logs and yields nothing.
    static ConfigRows ParseConfigRows(std::span<const uint8_t> bytes);
    static ConfigRows ParseConfigRows(std::string_view text);

private:
    static std::optional<nlohmann::json> ParseFile(const std::string& path);

    template <class T>
    static std::optional<T> Convert(std::optional<nlohmann::json>&& value) {
        if (!value) return std::nullopt;
        if constexpr (std::is_same_v<T, nlohmann::json>) {
            return std::move(value);
        } else {
            try {
                return value->get<T>();
            } catch (const std::exception& e) {
                engine::Debug::LogException(e);
                return std::nullopt;
            }
        }
    }
};

}  // namespace qv
