// Small typed settings kept between runs: ints, floats and strings in one namespace of keys,
// persisted as "PlayerPrefs.json" in Application::persistentDataPath(). Main thread only.
#pragma once

#include <string>

namespace engine {

// Keys share one namespace: setting a key replaces whatever type it held, and a getter of
// another type returns its default (a key stored as int reads the default through GetString).
//
// The file is read on the first call of any function and written only by Save (the runtime
// also saves at quit). An unreadable file, or one that is not a JSON object, is logged with
// "[PlayerPrefs]" and read as empty; an entry of the wrong shape is logged and dropped, the
// other entries kept. A file that did not read whole is first kept as "PlayerPrefs.json.bad"
// by the next Save, which then replaces it. File layout, one member per key:
//   { "volume": {"float": 0.5}, "level": {"int": 3}, "name": {"string": "Ana"} }
// Floats are written with enough digits to read back bit for bit; NaN and the infinities
// are written as the strings "NaN", "Infinity" and "-Infinity". Strings are UTF-8; bytes
// that are not valid UTF-8 are written as U+FFFD.
class PlayerPrefs {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Writes the file atomically when something changed since the last load or save.
    // False when it could not be written (logged); the values stay in memory either way.
    static bool Save();

    // Drops the values in memory without saving; the next call reads the file again, from the
    // persistent data folder current at that time.
    static void Reset();

    static constexpr const char* kFileName = "PlayerPrefs.json";
    static constexpr const char* kDamagedSuffix = ".bad";
};

}  // namespace engine
