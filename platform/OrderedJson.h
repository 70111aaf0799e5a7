// Outside JSON (device answers, stored settings) read into a value that keeps its members'
// order: the bounded reader checks the text first, so a hostile text never reaches the
// ordered parse. Never throws.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/JsonReader.h"

namespace qv {

inline std::optional<nlohmann::ordered_json> ParseOrderedJson(std::string_view text) {
    if (!engine::JsonReader::Parse(text)) return std::nullopt;
    auto parsed = nlohmann::ordered_json::parse(text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

}  // namespace qv

namespace qv {

// The text form of a bag value: a text as it is, null as "", anything else as its JSON.
inline std::string JsonTextForm(const nlohmann::ordered_json& value) {
    if (value.is_null()) return "";
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace qv
