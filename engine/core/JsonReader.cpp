#include "engine/core/JsonReader.h"

#include <cmath>
#include <limits>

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

namespace {

// The member, or null when it is absent, null, or the value is no object.
const nlohmann::json* Find(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

bool JsonReader::Member(const nlohmann::json& object, const char* key, std::string& out) {
    const nlohmann::json* m = Find(object, key);
    if (!m) return true;
    if (!m->is_string()) return false;
    out = m->get_ref<const std::string&>();
    return true;
}

bool JsonReader::Member(const nlohmann::json& object, const char* key, bool& out) {
    const nlohmann::json* m = Find(object, key);
    if (!m) return true;
    if (!m->is_boolean()) return false;
    out = m->get<bool>();
    return true;
}

bool JsonReader::Member(const nlohmann::json& object, const char* key, float& out) {
    const nlohmann::json* m = Find(object, key);
    if (!m) return true;
    if (!m->is_number()) return false;
    const double v = m->get<double>();
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

bool JsonReader::Member(const nlohmann::json& object, const char* key, int& out) {
    const nlohmann::json* m = Find(object, key);
    if (!m) return true;
    if (m->is_number_unsigned()) {
        const auto v = m->get<uint64_t>();
        if (v > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (m->is_number_integer()) {
        const auto v = m->get<int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (!m->is_number_float()) return false;
    const double v = m->get<double>();
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) || v != std::floor(v))
        return false;
    out = static_cast<int>(v);
    return true;
}

bool JsonReader::ArrayMember(const nlohmann::json& object, const char* key, const nlohmann::json*& out) {
    out = Find(object, key);
    if (out && !out->is_array()) {
        out = nullptr;
        return false;
    }
    return true;
}

bool JsonReader::ObjectMember(const nlohmann::json& object, const char* key, const nlohmann::json*& out) {
    out = Find(object, key);
    if (out && !out->is_object()) {
        out = nullptr;
        return false;
    }
    return true;
}

}  // namespace engine
