// Static utilities shared by native code and the scripts: calling a script function by module
// and name, the data and package paths, dotted-version comparison, duration and time-of-day
// texts, MD5 of texts and files, a byte mask, conversions of script values, and lookups and
// creation of engine objects by name or path. No state of its own beyond the sources that
// higher subsystems install at start-up (script caller, build number, localised unit labels,
// network reachability), which the runtime reset empties.
// Main thread only for the object, path and script operations; the text, number and version
// helpers work on their arguments alone.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/Files.h"
#include "engine/lua/LuaValue.h"
#include "foundation/JsonSerialization.h"

namespace engine {
class AssetBundle;
class Camera;
}  // namespace engine

namespace qv {

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

class Util {
public:
    // The data folder's name, used in lower case.
    static constexpr const char* QVPrj = "QVPrj";

    // ---- script calls
    // What the script host offers Util: call the function of the module (a global table, dotted
    // for nested tables) with the arguments; none for a missing function (not logged) or a
    // failed call (logged by the host).
    // A plain function: the host finds its current state itself, and the hot path pays no
    // indirection beyond the call.
    using ScriptCaller = std::optional<engine::lua::LuaValues> (*)(const std::string& module,
                                                                   const std::string& function,
                                                                   std::span<const engine::lua::LuaValue> args);
    static void SetScriptCaller(ScriptCaller caller);
    static bool HasScriptCaller();
    // module + "." + function through the script host; none when there is no script host.
    static std::optional<engine::lua::LuaValues> CallMethod(const std::string& module, const std::string& function,
                                                            std::span<const engine::lua::LuaValue> args = {});
    // A full collection of the script state when there is a script host.
    static void SetScriptCollector(std::function<void()> collect);
    static void ClearMemory();

    // ---- paths
    // The writable data folder + "/" + "qvprj" + "/".
    static std::string DataPath();
    static std::string AppContentPath();
    static std::string GetRelativePath();
    // 0 outside the development editor, which this runtime never is.
    static int32_t CheckRuntimeFile();

    // ---- versions
    // Compares the first `count` dot-separated fields of a and b as decimal integers: -1, 0 or
    // 1. When one text runs out of fields first, the field counts decide. Empty (logged with
    // "[Util]") when a compared field is no decimal integer, which callers treat as no match.
    static std::optional<int> VersionCompare(std::string_view a, std::string_view b, int32_t count);
    // The package's version code in decimal, from the source the platform layer installs at
    // start-up; "0" while none is installed.
    static std::string GetVersionCodeOrBuildNumber();
    static void SetVersionCodeSource(std::function<int32_t()> source);

    // ---- time texts
    // "01D01H", "01H02M", "01M05S", "05S"; 0 gives "00:00:00", negatives "-00:00:05". Localised
    // labels come from the interface texts 19, 18, 17, 16 (day, hour, minute, second) through
    // the source the languages install; the letters stand in while none is installed.
    static std::string ConvertSecondToString(int32_t seconds, bool localised);
    static void SetInterfaceTextSource(std::function<std::string(int32_t id)> source);
    // The format applied to the time of day (seconds modulo 86400) on 0001-01-01 as argument 0:
    // "{0:HH:mm:ss}" with 90061 gives "01:01:01". Negative seconds give "" (logged).
    static std::string ConvertSecondToFormatString(std::string_view format, int32_t seconds);
    // Milliseconds since 1970-01-01 UTC.
    static int64_t GetTime();

    // ---- conversions
    // Numbers round half to even; texts must be decimal integers. Anything else logs and gives 0.
    static int32_t Int(const engine::lua::LuaValue& value);
    static int64_t Long(const engine::lua::LuaValue& value);
    // To single precision, then two decimals, half to even.
    static float Float(const engine::lua::LuaValue& value);
    static int32_t Random(int32_t min, int32_t max);
    static float Random(float min, float max);
    // The part after the last "_".
    static std::string Uid(std::string_view text);
    static std::string GetFileExtName(std::string_view name);
    static bool IsAbsoluteHttpPath(std::string_view text);
    static std::vector<uint8_t> EncryptBuff(std::span<const uint8_t> bytes, int32_t key);
    static std::string md5(std::string_view text);
    // The file's MD5 (empty when missing) and its size (0 when missing).
    static std::string md5file(const std::string& path, int64_t& size);
    static std::optional<std::string> GetFileText(const std::string& path);
    // Deletes the files directly in the folder; sub-folders stay.
    static void CheckAndDeleteAllFilesInDir(const std::string& folder);
    static int32_t GetEncryptKey();
    // The UI root's camera, from the source the UI frame installs; null while none is.
    static engine::Camera* GetUICamera();
    static void SetUICameraSource(std::function<engine::Camera*()> source);
    static constexpr int32_t ClientCode = 1;
    static bool CheckEnvironment() { return true; }
    static bool NetAvailable();
    static bool IsWifi();
    static void SetReachabilitySource(std::function<NetworkReachability()> source);

    // A text asset of a loaded bundle: its bytes or text; none (false) when missing or not text.
    static std::optional<std::vector<uint8_t>> ReadAssetFromABFile(const std::shared_ptr<engine::AssetBundle>& bundle,
                                                                   const std::string& assetName);
    static bool ReadAssetFromABFile(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& assetName,
                                    std::string& text);

    // Writes the list as the indented JSON array of its {"list": [...]} wrapper: the text from
    // one character before the first "[" up to the last character, excluded. The file is
    // replaced atomically; false (logged) when nothing could be written.
    template <class T>
    static bool ListToJsonFile(const std::vector<T>& list, const std::string& path) {
        std::string text = nlohmann::json(JsonSerialization<T>(list)).dump(4);
        return WriteListPart(text, path);
    }

    // ---- objects
    static engine::GameObject* Child(engine::Transform* node, std::string_view path);
    static engine::GameObject* Peer(engine::Transform* node, std::string_view path);
    template <class T>
    static T* Get(engine::Transform* node, std::string_view path) {
        engine::GameObject* o = Child(node, path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Destroys every T on the object, then adds a new one.
    template <class T>
    static T* Add(engine::GameObject* object) {
        if (!object) return nullptr;
        for (T* c : object->GetComponents<T>()) engine::Object::DestroyImmediate(c);
        return object->AddComponent<T>();
    }
    // Destroys the children's objects, last first.
    static void ClearChild(engine::Transform* node);
    static void SetLayer(engine::GameObject* object, int32_t layer);
    static engine::Transform* FindInChildren(engine::Transform* node, std::string_view name);
    static engine::GameObject* FindObjectInChildren(engine::Transform* node, std::string_view name);
    // Each "/" segment: an active object of that name (top level for the first), else a new one.
    static engine::GameObject* GetOrCreateObjByPath(std::string_view path);
    // Components by registered type name; null for an absent object or an unknown type.
    static engine::Component* GetOrAddComponent(engine::GameObject* object, const std::string& type);
    static engine::Component* GetOrAddComponent(std::string_view path, const std::string& type);
    static std::string GetObjectNodePath(engine::GameObject* object);
    static void SetAllSubNodeComponentsState(engine::GameObject* object, bool enabled, const std::string& type);
    // No colliders are ray cast in this runtime: false.
    static bool TouchObjectbyName(float x, float y, std::string_view name);

private:
    static bool WriteListPart(const std::string& json, const std::string& path);
};

}  // namespace qv
