/*
 * Keeps typed key-value settings in memory and writes them as one JSON object on request. The
 * first access goes through Loaded, which reads the file once; getters then read the map, while
 * setters and deletes change it and mark it dirty. Nothing reaches the disk until Save runs, and
 * Save does nothing when the state is not dirty. Text that did not read whole is held in the state
 * so that Save can put it aside before replacing the file. Reset drops it all, and the next access
 * loads again.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/JsonReader.h"
#include "engine/io/Files.h"

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;
using json = nlohmann::json;

struct PrefsState {
    // Each value remembers its type through the variant, and a getter of another type does not see
    // it.
    std::map<std::string, Value> values;
    std::string path;  // the file read at load time; Save writes back to it
    // The text of a file that did not read whole, kept beside it before Save replaces it.
    std::optional<std::string> damaged;
    // Means a load was tried, not that it succeeded.
    bool loaded = false;
    bool dirty = false;
};

// Allocated once and not freed, so the settings stay usable while static objects are being
// destroyed at exit.
PrefsState& State() {
    static auto* state = new PrefsState();
    return *state;
}

// JSON has no numbers for NaN and the infinities, and the library would write them as null, so
// they are stored as strings that FloatFromJson recognises.
json FloatToJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // A float widened to double prints with 17 significant digits, which parses back to the
    // same double and so narrows back to the same float.
    return static_cast<double>(f);
}

bool FloatFromJson(const json& j, float& out) {
    if (j.is_number()) {
        double d = j.get<double>();
        // Checked before narrowing, because converting a double beyond the float range is
        // undefined. 1e39 is refused, since the largest float is about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
        out = static_cast<float>(d);
        return true;
    }
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    return false;
}

bool IntFromJson(const json& j, int& out) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // as well, so this case has to come first. Read as signed, 18446744073709551615 would wrap to
    // -1 and pass the range check; here it is refused.
    if (j.is_number_unsigned()) {
        auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (j.is_number_integer()) {
        auto i = j.get<std::int64_t>();
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

// Reads one entry {"int": n} / {"float": x} / {"string": s}; false when it has another shape.
bool EntryFromJson(const json& entry, Value& out) {
    // Exactly one member is required, as its name is the type; an entry with two would be
    // ambiguous.
    if (!entry.is_object() || entry.size() != 1) return false;
    auto it = entry.begin();
    const std::string& type = it.key();
    const json& value = it.value();
    if (type == "int") {
        int i = 0;
        if (!IntFromJson(value, i)) return false;
        out = i;
        return true;
    }
    // A whole number is accepted here, so {"float": 3} loads as 3.0, while {"int": 3.0} is refused
    // because the parser holds 3.0 as a floating-point number.
    if (type == "float") {
        float f = 0;
        if (!FloatFromJson(value, f)) return false;
        out = f;
        return true;
    }
    if (type == "string" && value.is_string()) {
        out = value.get<std::string>();
        return true;
    }
    return false;
}

void LoadFromDisk(PrefsState& s) {
    // Set before anything can fail, so a failing load is not repeated, with its errors, on each
    // access.
    s.loaded = true;
    s.dirty = false;
    s.values.clear();
    s.damaged.reset();
    const std::string& folder = Application::persistentDataPath();
    if (folder.empty()) {
        // The empty path is what later makes Save fail instead of writing to a stray place.
        s.path.clear();
        Debug::LogError("[PlayerPrefs] no persistent data folder: values are kept in memory only");
        return;
    }
    s.path = (std::filesystem::path(folder) / PlayerPrefs::kFileName).string();
    // No file is the normal first start: the map stays empty and nothing is logged.
    if (!Files::Exists(s.path)) return;

    auto text = Files::ReadAllText(s.path);
    if (!text) {
        Debug::LogError("[PlayerPrefs] cannot read '" + s.path + "': starting empty");
        return;
    }
    auto doc = JsonReader::Parse(*text);
    if (!doc || !doc->is_object()) {
        Debug::LogError("[PlayerPrefs] damaged file '" + s.path + "' (not a JSON object): starting empty");
        s.damaged = std::move(*text);
        return;
    }
    // Every entry that reads is kept: one bad entry must not cost the remembered logins.
    for (const auto& [key, entry] : doc->items()) {
        Value v;
        if (!EntryFromJson(entry, v)) {
            Debug::LogError("[PlayerPrefs] damaged file '" + s.path + "': dropped the bad entry '" + key + "'");
            // Copied, not moved as above, because a later bad entry needs the text again. The
            // whole file is kept, not just the entry.
            s.damaged = *text;
            continue;
        }
        s.values.emplace(key, std::move(v));
    }
}

// The damaged file is kept as it was, once, before the first save overwrites it.
void KeepDamagedFile(PrefsState& s) {
    if (!s.damaged) return;
    const std::string bad = s.path + PlayerPrefs::kDamagedSuffix;
    if (Files::WriteFileAtomic(bad, *s.damaged))
        Debug::LogWarning("[PlayerPrefs] kept the damaged file as '" + bad + "'");
    else
        Debug::LogError("[PlayerPrefs] cannot keep the damaged file as '" + bad + "'");
    // Cleared so that later saves do not write the same copy again.
    s.damaged.reset();
}

PrefsState& Loaded() {
    auto& s = State();
    if (!s.loaded) {
        try {
            LoadFromDisk(s);
        } catch (const std::exception& e) {
            // An exception may come halfway through the entries; the part already read is dropped
            // so that the state matches the message.
            s.values.clear();
            Debug::LogError(std::string("[PlayerPrefs] cannot load: ") + e.what() + ": starting empty");
        }
    }
    return s;
}

// Null when the key is missing or holds another type: after SetInt("a", 1), Find<float>("a") is
// null and GetFloat returns its default. The pointer refers into the map and is good only until
// that key is changed or removed, so the getters copy the value at once.
template <class T>
const T* Find(const std::string& key) {
    auto& values = Loaded().values;
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

// Replaces the old value together with its type. The state becomes dirty even when the new value
// equals the old one.
void Set(const std::string& key, Value value) {
    auto& s = Loaded();
    s.values.insert_or_assign(key, std::move(value));
    s.dirty = true;
}

}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, value); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, value); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : defaultValue;
}

// Ignores the type, so this can be true while a getter of another type still returns its default.
bool PlayerPrefs::HasKey(const std::string& key) { return Loaded().values.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    auto& s = Loaded();
    // Deleting a missing key changes nothing and so causes no write.
    if (s.values.erase(key) != 0) s.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    auto& s = Loaded();
    s.values.clear();
    // Dirty even if the map was already empty, so the next Save writes an empty object over
    // whatever the file holds.
    s.dirty = true;
}

bool PlayerPrefs::Save() {
    auto& s = Loaded();
    // This also leaves a damaged file untouched until some value is changed.
    if (!s.dirty) return true;
    if (s.path.empty()) {
        Debug::LogError("[PlayerPrefs] cannot save: no persistent data folder");
        return false;
    }
    // Has to come before the write below, which replaces the damaged file.
    KeepDamagedFile(s);
    try {
        json doc = json::object();
        for (const auto& [key, value] : s.values) {
            // The doubled braces build an object with one member, such as {"int": 5}, the shape
            // EntryFromJson expects.
            if (const int* i = std::get_if<int>(&value))
                doc[key] = {{"int", *i}};
            else if (const float* f = std::get_if<float>(&value))
                doc[key] = {{"float", FloatToJson(*f)}};
            else
                doc[key] = {{"string", std::get<std::string>(value)}};
        }
        // By default dump throws on a string that is not valid UTF-8, which would fail the whole
        // save; with replace only the bad bytes become replacement characters.
        std::string text = doc.dump(1, '\t', /*ensure_ascii=*/false, json::error_handler_t::replace);
        text.push_back('\n');
        if (!Files::WriteFileAtomic(s.path, text)) {
            Debug::LogError("[PlayerPrefs] cannot save '" + s.path + "'");
            return false;
        }
    } catch (const std::exception& e) {
        Debug::LogError(std::string("[PlayerPrefs] cannot save: ") + e.what());
        return false;
    }
    // Cleared only after a successful write; the failure paths return earlier, so the next Save
    // tries again.
    s.dirty = false;
    return true;
}

void PlayerPrefs::Reset() {
    // Uses State, not Loaded, so a reset never triggers a load. Unsaved changes are lost, and the
    // data folder is looked up afresh on the next access.
    auto& s = State();
    s.values.clear();
    s.path.clear();
    s.damaged.reset();
    s.loaded = false;
    s.dirty = false;
}

}  // namespace engine
