// Base of the records read from the launch JSON files and of the debug switches: turns a file's
// bytes into a record through the record's Parse step. Also the member readers the records share.
// Main thread only; a record keeps no lock.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class JsonConfigBase {
public:
    virtual ~JsonConfigBase() = default;

    // Parses the bytes as UTF-8 JSON, checks the root against the record's kind, runs Parse and
    // then OnLoadBytes. A JSON null root logs the JSON reader's null message and reaches Parse as
    // null (list records refuse it). Any failure logs the exception and gives false; what Parse
    // filled before the failure stays.
    bool Load(std::span<const uint8_t> bytes);
    bool Load(std::string_view text);
    // The same from a file, without OnLoadBytes.
    bool LoadFile(const std::string& path);

    // The text form of a value: a string unchanged, an integer in decimal, another number in
    // its shortest form ("1" for 1.0), "True"/"False", arrays and objects as JSON text.
    // REQUIRES: not null (throws std::runtime_error).
    static std::string TextForm(const nlohmann::json& value);

protected:
    // What the file's root must be: a list, an object of texts or an object of any values; Any
    // leaves the check to Parse.
    enum class RootKind { List, TextMap, ValueMap, Any };
    virtual RootKind Root() const = 0;
    // `root` is null or of the record's kind. Throws to fail the load.
    virtual void Parse(const nlohmann::json& root) = 0;
    virtual void OnLoadBytes(std::span<const uint8_t> /*bytes*/) {}

    // Member readers by exact name; they throw std::runtime_error naming the member.
    static const nlohmann::json& Element(const nlohmann::json& list, size_t index);  // must be an object
    // read(element) for each element of a list, in order; each must be an object.
    template <class Read>
    static void ForEachElement(const nlohmann::json& list, Read&& read) {
        for (size_t i = 0; i < list.size(); ++i) read(Element(list, i));
    }
    static int32_t RequiredInt(const nlohmann::json& object, const char* name);
    // Absent or null gives "".
    static std::string OptionalString(const nlohmann::json& object, const char* name);
    static std::vector<std::string> RequiredStrings(const nlohmann::json& object, const char* name);

private:
    bool Run(const nlohmann::json& root, std::span<const uint8_t> bytes, bool withBytes);
};

}  // namespace qv
