#include "engine/core/JsonReader.h"

namespace engine {

std::optional<nlohmann::json> JsonReader::Parse(std::string_view text, std::string* error) {
    using nlohmann::json;
    // nlohmann's parser itself is iterative; the depth is counted by its callback, which drops
    // anything deeper so the refused part is never built.
    bool tooDeep = false;
    const json::parser_callback_t limit = [&tooDeep](int depth, json::parse_event_t event, json&) {
        if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
            depth >= kMaxDepth) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        json value = json::parse(text.begin(), text.end(), limit);
        if (tooDeep) {
            if (error) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
            return std::nullopt;
        }
        return value;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<nlohmann::json> JsonReader::Parse(std::span<const uint8_t> bytes, std::string* error) {
    return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
}

}  // namespace engine
