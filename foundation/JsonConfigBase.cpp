#include "foundation/JsonConfigBase.h"

#include <limits>
#include <stdexcept>

#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/io/Files.h"
#include "foundation/JsonManager.h"
#include "foundation/StringFormat.h"

namespace qv {
namespace {

std::string_view WithoutBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return text;
}

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

nlohmann::json ParseOrFail(std::string_view text) {
    std::string error;
    auto root = engine::JsonReader::Parse(WithoutBom(text), &error);
    if (!root) Fail(error);
    return std::move(*root);
}

}  // namespace

bool JsonConfigBase::Load(std::span<const uint8_t> bytes) {
    try {
        const auto root = ParseOrFail(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return Run(root, bytes, true);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return false;
    }
}

bool JsonConfigBase::Load(std::string_view text) {
    return Load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool JsonConfigBase::LoadFile(const std::string& path) {
    auto text = engine::Files::ReadAllText(path);
    if (!text) {
        engine::Debug::LogError("[JsonConfigBase] can't read " + path);
        return false;
    }
    try {
        return Run(ParseOrFail(*text), {}, false);
    } catch (const std::exception& e) {
        engine::Debug::LogError("[JsonConfigBase] " + path + " is not readable JSON");
        engine::Debug::LogException(e);
        return false;
    }
}

bool JsonConfigBase::Run(const nlohmann::json& root, std::span<const uint8_t> bytes, bool withBytes) {
    try {
        if (root.is_null()) {
            engine::Debug::LogError(JsonManager::kNullMessage);
            if (Root() == RootKind::List) Fail("the root of the file is null, a list was expected");
        } else if (Root() == RootKind::List) {
            if (!root.is_array()) Fail("the root of the file is not a list");
        } else if (Root() != RootKind::Any) {
            if (!root.is_object()) Fail("the root of the file is not an object");
            if (Root() == RootKind::TextMap) {
                for (const auto& [name, value] : root.items()) {
                    if (!value.is_string() && !value.is_null()) Fail("member \"" + name + "\" is not a text");
                }
            }
        }
        Parse(root);
        if (withBytes) OnLoadBytes(bytes);
        return true;
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
        return false;
    }
}

std::string JsonConfigBase::TextForm(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return value.get<std::string>();
        case nlohmann::json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case nlohmann::json::value_t::number_float:
            return FormatArg(value.get<double>()).Text();
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "True" : "False";
        case nlohmann::json::value_t::null:
            Fail("a null value has no text");
        default:
            return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

const nlohmann::json& JsonConfigBase::Element(const nlohmann::json& list, size_t index) {
    const nlohmann::json& e = list.at(index);
    if (!e.is_object()) Fail("element " + std::to_string(index) + " is not an object");
    return e;
}

int32_t JsonConfigBase::RequiredInt(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) Fail(std::string("member \"") + name + "\" is missing");
    if (!it->is_number_integer()) Fail(std::string("member \"") + name + "\" is not an integer");
    const int64_t v = it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())
                          ? std::numeric_limits<int64_t>::max()
                          : it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        Fail(std::string("member \"") + name + "\" is out of the 32-bit range");
    return static_cast<int32_t>(v);
}

std::string JsonConfigBase::OptionalString(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) return {};
    if (!it->is_string()) Fail(std::string("member \"") + name + "\" is not a text");
    return it->get<std::string>();
}

std::vector<std::string> JsonConfigBase::RequiredStrings(const nlohmann::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || it->is_null()) Fail(std::string("member \"") + name + "\" is missing");
    if (!it->is_array()) Fail(std::string("member \"") + name + "\" is not a list");
    std::vector<std::string> out;
    for (const auto& v : *it) {
        if (!v.is_string()) Fail(std::string("member \"") + name + "\" holds a value that is not a text");
        out.push_back(v.get<std::string>());
    }
    return out;
}

}  // namespace qv
