// Parsing JSON that comes from outside the program: files, bundle entries, downloads, stored
// settings. Every loader reads through here, so a hostile text cannot nest deeper than
// kMaxDepth levels and no later copy, comparison or dump of the value can run out of stack.
// Stateless and never throws: any thread may call it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class JsonReader {
public:
    // Arrays and objects nested deeper than this are refused as a whole.
    static constexpr int kMaxDepth = 512;

    // The value of the text, or empty when it is not JSON or nests too deep; the reason goes to
    // `error` when given, and the caller logs it under its own tag. Comments are not JSON.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::string* error = nullptr);
    static std::optional<nlohmann::json> Parse(std::span<const uint8_t> bytes, std::string* error = nullptr);

    // Typed members of a parsed object. A member that is absent or null leaves `out` as it is
    // (the caller's default) and reads as fine; one of another type, or a number beyond the
    // target's range (an int needs an integral value), is damage: false, `out` unchanged.
    // Never throws, also when `object` is not an object.
    static bool Member(const nlohmann::json& object, const char* key, std::string& out);
    static bool Member(const nlohmann::json& object, const char* key, bool& out);
    static bool Member(const nlohmann::json& object, const char* key, float& out);
    static bool Member(const nlohmann::json& object, const char* key, int& out);
    // An array member: null when absent; false when the member is not an array.
    static bool ArrayMember(const nlohmann::json& object, const char* key, const nlohmann::json*& out);
    // An object member: null when absent; false when the member is not an object.
    static bool ObjectMember(const nlohmann::json& object, const char* key, const nlohmann::json*& out);
};

}  // namespace engine
