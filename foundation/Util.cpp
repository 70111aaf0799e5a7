/*
 * Gathers helpers for script calls, paths, versions, time texts, value conversions, files, bundles
 * and scene objects. What depends on the host, such as the script caller, the interface texts or
 * the network state, is kept as callbacks in one Sources object; setters fill it, and the readers
 * fall back to a default while a callback is empty. Bad input is mostly logged and answered with
 * 0, empty text or nullopt instead of an exception. The scene helpers pass on null objects as null
 * or do nothing, so lookups can be chained.
 */
#include "foundation/Util.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/io/Files.h"
#include "foundation/EncryptKeyConfig.h"
#include "foundation/UtilityHelp.h"

namespace qv {
namespace {

// Any of these may be empty, so each reader tests its source before calling it. reset() assigns a
// fresh object, which also clears fields added later.
struct Sources {
    Util::ScriptCaller caller = nullptr;
    std::function<void()> collect;
    std::function<int32_t()> versionCode;
    std::function<std::string(int32_t)> interfaceText;
    std::function<NetworkReachability()> reachability;
    std::function<engine::Camera*()> uiCamera;
    void reset() { *this = Sources(); }
};

Sources& S() { return engine::SessionSlot<Sources>(); }

// Gives at least one field, and keeps empty ones: "1.2." yields "1", "2" and "". The views point
// into the caller's text, which must outlive them.
std::vector<std::string_view> Fields(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        fields.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return fields;
        start = dot + 1;
    }
}

bool DecimalField(std::string_view field, int64_t& value) {
    if (field.empty()) return false;
    // Checking for digits first turns away signs and blanks before the parser sees them.
    for (char c : field) {
        if (c < '0' || c > '9') return false;
    }
    return UtilityHelp::TryParseInt64(field, value);
}

// Pads to two digits but never cuts: 5 gives "05" and 120 gives "120".
std::string Two(int64_t v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

// Half to even, as the script values' conversions round.
bool RoundEven(double d, double lo, double hi, int64_t& out) {
    if (!std::isfinite(d)) return false;
    double r = std::nearbyint(d);  // the default rounding mode is to nearest, ties to even
    // The range is tested after rounding and before the cast, because casting a double that does
    // not fit int64_t is undefined.
    if (r < lo || r > hi) return false;
    out = static_cast<int64_t>(r);
    return true;
}

bool ToInteger(const engine::lua::LuaValue& v, double lo, double hi, int64_t& out) {
    // Integers are handled first so that they are stored exactly instead of passing through a
    // double. On a false return `out` may already hold the rejected value, so callers must ignore
    // it.
    if (v.IsInteger()) {
        out = v.AsInteger();
        return static_cast<double>(out) >= lo && static_cast<double>(out) <= hi;
    }
    if (v.IsNumber()) return RoundEven(v.AsNumber(), lo, hi, out);
    if (v.IsString()) {
        if (!UtilityHelp::TryParseInt64(v.AsString(), out)) return false;
        return static_cast<double>(out) >= lo && static_cast<double>(out) <= hi;
    }
    return false;
}

// The custom date-time format of one placeholder, over a time of day on 0001-01-01.
std::string FormatTimeOfDay(std::string_view pattern, int h, int m, int s) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        // The pattern is read in runs of one repeated character, and the run length picks the
        // padding: for 7 hours "H" gives "7", while "HH" and longer give "07".
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        auto num = [&](int v) { out += run >= 2 ? Two(v) : std::to_string(v); };
        switch (c) {
            case 'H':
                num(h);
                break;
            case 'h':
                // On the 12-hour clock both 0 and 12 show as 12, and 13 shows as 1.
                num(h % 12 == 0 ? 12 : h % 12);
                break;
            case 'm':
                num(m);
                break;
            case 's':
                num(s);
                break;
            case 'd':
                num(1);
                break;
            case 'M':
                num(1);
                break;
            case 'y':
                out += run >= 4 ? "0001" : run == 2 ? "01" : "1";
                break;
            case 't':
                out += run >= 2 ? (h < 12 ? "AM" : "PM") : (h < 12 ? "A" : "P");
                break;
            case '\\':
                // A backslash prints the next character literally. It moves on by exactly two, not
                // by the run, so that a repeated backslash is taken in pairs; one at the very end
                // prints nothing.
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                i += 2;
                continue;
            case '\'':
            case '"': {
                size_t end = pattern.find(c, i + 1);
                // A quote that is never closed takes the rest of the pattern as literal text; the
                // index then lands past the end and the loop stops.
                if (end == std::string_view::npos) end = pattern.size();
                out.append(pattern.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

}  // namespace

// ---- script calls

void Util::SetScriptCaller(ScriptCaller caller) { S().caller = caller; }
bool Util::HasScriptCaller() { return static_cast<bool>(S().caller); }

std::optional<engine::lua::LuaValues> Util::CallMethod(const std::string& module, const std::string& function,
                                                       std::span<const engine::lua::LuaValue> args) {
    ScriptCaller caller = S().caller;
    if (!caller) return std::nullopt;
    return caller(module, function, args);
}

void Util::SetScriptCollector(std::function<void()> collect) { S().collect = std::move(collect); }

void Util::ClearMemory() {
    // The collector is copied before the call, so it stays alive even if it replaces its own
    // source while running.
    if (auto collect = S().collect) collect();
}

// ---- paths

std::string Util::DataPath() {
    std::string name = QVPrj;
    // The unsigned char parameter matters: tolower is undefined for negative char values other
    // than EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return engine::Application::persistentDataPath() + "/" + name + "/";
}

std::string Util::AppContentPath() {
    switch (engine::Application::platform) {
        case engine::RuntimePlatform::IPhonePlayer:
            return engine::Application::dataPath() + "/Raw/";
        case engine::RuntimePlatform::Android:
            // Android keeps packaged assets inside the application archive, so this is a jar URL,
            // with the part after "!" naming the path inside the archive, and not a plain file
            // path.
            return "jar:file://" + engine::Application::dataPath() + "!/assets/";
        default:
            // The package folder is this runtime's raw-file folder.
            return engine::Application::streamingAssetsPath() + "/";
    }
}

std::string Util::GetRelativePath() {
    if (engine::Application::isMobilePlatform()) return "file:///" + DataPath();
    return "file://" + engine::Application::streamingAssetsPath() + "/";
}

int32_t Util::CheckRuntimeFile() { return 0; }

// ---- versions

std::optional<int> Util::VersionCompare(std::string_view a, std::string_view b, int32_t count) {
    // Fields are compared as numbers, so "1.10" is newer than "1.9". Only the first `count` fields
    // matter: "1.2" against "1.2.5" is 0 for a count of 2 and -1 for a count of 3. A count of 0 or
    // less gives 0.
    const auto fa = Fields(a);
    const auto fb = Fields(b);
    for (int32_t i = 0; i < count; ++i) {
        const size_t n = static_cast<size_t>(i);
        if (n >= fa.size() || n >= fb.size()) {
            // One version has run out with all earlier fields equal, so the one with more fields
            // is the newer.
            return fa.size() < fb.size() ? -1 : fa.size() > fb.size() ? 1 : 0;
        }
        int64_t x = 0, y = 0;
        // Fields are checked only when reached: "1.x" against "2.0" returns -1 on the first field
        // and the "x" is never seen. nullopt keeps a malformed version apart from an equal one.
        if (!DecimalField(fa[n], x) || !DecimalField(fb[n], y)) {
            engine::Debug::LogError("[Util] VersionCompare: \"" + std::string(a) + "\" or \"" + std::string(b) +
                                    "\" has a field that is no number");
            return std::nullopt;
        }
        if (x != y) return x > y ? 1 : -1;
    }
    return 0;
}

std::string Util::GetVersionCodeOrBuildNumber() {
    const auto& source = S().versionCode;
    return std::to_string(source ? source() : 0);
}

void Util::SetVersionCodeSource(std::function<int32_t()> source) { S().versionCode = std::move(source); }

// ---- time texts

void Util::SetInterfaceTextSource(std::function<std::string(int32_t id)> source) {
    S().interfaceText = std::move(source);
}

std::string Util::ConvertSecondToString(int32_t seconds, bool localised) {
    std::string day = "D", hour = "H", minute = "M", second = "S";
    // Without a text source the plain letters are used, even when localised names were asked for.
    if (localised && S().interfaceText) {
        day = S().interfaceText(19);
        hour = S().interfaceText(18);
        minute = S().interfaceText(17);
        second = S().interfaceText(16);
    }
    // Widened before the sign is dropped, because the lowest int32_t has no positive counterpart
    // in 32 bits.
    int64_t total = seconds;
    int64_t mag = total < 0 ? -total : total;
    int64_t d = mag / 86400, h = mag / 3600 % 24, m = mag / 60 % 60, s = mag % 60;
    if (total > 0) {
        // Only the two largest units are shown, and the smaller is printed even when zero: 90061
        // seconds give "01D01H", 86400 give "01D00H" and 3725 give "01H02M".
        if (d > 0) return Two(d) + day + Two(h) + hour;
        if (h > 0) return Two(h) + hour + Two(m) + minute;
        if (m > 0) return Two(m) + minute + Two(s) + second;
        return Two(s) + second;
    }
    // The duration's standard text: [-][d.]hh:mm:ss.
    std::string text = total < 0 ? "-" : "";
    // Zero and negative values come here and ignore the unit names: 0 gives "00:00:00" and -90061
    // gives "-1.01:01:01".
    if (d > 0) text += std::to_string(d) + ".";
    return text + Two(h) + ":" + Two(m) + ":" + Two(s);
}

std::string Util::ConvertSecondToFormatString(std::string_view format, int32_t seconds) {
    if (seconds < 0) {
        engine::Debug::LogError("[Util] ConvertSecondToFormatString: negative seconds " + std::to_string(seconds));
        return {};
    }
    // Whole days are dropped, so 90061 seconds format as 01:01:01.
    int32_t t = seconds % 86400;
    int h = t / 3600, m = t / 60 % 60, s = t % 60;
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A doubled brace stands for one literal brace. This test must come before the placeholder
        // search, or "{{" would be taken as the start of one.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            out += c;
            ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            // With no closing brace the rest is copied unchanged.
            out.append(format.substr(i));
            break;
        }
        std::string_view body = format.substr(i + 1, close - i - 1);
        // Only the first colon separates index from pattern; later ones belong to the pattern. For
        // "{0:HH:mm:ss}" and 3725 seconds the pattern is "HH:mm:ss" and the result "01:02:05".
        size_t colon = body.find(':');
        std::string_view index = body.substr(0, colon);
        if (index != "0") {
            out.append(format.substr(i, close - i + 1));  // only argument 0 exists
        } else if (colon == std::string_view::npos) {
            // A bare "{0}" shows the full date and time: 3725 seconds give "1/1/0001 1:02:05 AM".
            out += FormatTimeOfDay("M/d/yyyy h:mm:ss tt", h, m, s);
        } else {
            out += FormatTimeOfDay(body.substr(colon + 1), h, m, s);
        }
        i = close;
    }
    return out;
}

int64_t Util::GetTime() { return engine::Clock::UnixMilliseconds(); }

// ---- conversions

int32_t Util::Int(const engine::lua::LuaValue& value) {
    int64_t v = 0;
    // A failed conversion also returns 0, so only the log tells it from a real 0.
    if (!ToInteger(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v)) {
        engine::Debug::LogError("[Util] Int: cannot convert " + value.ToString());
        return 0;
    }
    return static_cast<int32_t>(v);
}

int64_t Util::Long(const engine::lua::LuaValue& value) {
    int64_t v = 0;
    // The upper bound is the largest double below 2^63, since a rounded value of 2^63 would not
    // fit the cast to int64_t.
    if (!ToInteger(value, -9.2233720368547758e18, 9.2233720368547748e18, v)) {
        engine::Debug::LogError("[Util] Long: cannot convert " + value.ToString());
        return 0;
    }
    return v;
}

float Util::Float(const engine::lua::LuaValue& value) {
    double d = 0;
    if (value.IsNumber()) {
        d = value.AsNumber();
    } else if (value.IsString()) {
        try {
            size_t used = 0;
            d = std::stod(value.AsString(), &used);
            // stod stops quietly at the first character it cannot use, so "1.5x" would pass as
            // 1.5. Throwing here sends it to the same handler as text with no number or one out of
            // range.
            if (used != value.AsString().size()) throw std::invalid_argument("trailing text");
        } catch (const std::exception&) {
            engine::Debug::LogError("[Util] Float: cannot convert " + value.ToString());
            return 0;
        }
    } else {
        engine::Debug::LogError("[Util] Float: cannot convert " + value.ToString());
        return 0;
    }
    // Narrowing to float before rounding to two decimals decides near halves: 2.675 is about
    // 2.67499995 as a float and gives 2.67, where the double would give 2.68. Exact halves go to
    // the even digit, so 0.125 gives 0.12.
    double single = static_cast<double>(static_cast<float>(d));
    return static_cast<float>(std::nearbyint(single * 100.0) / 100.0);
}

// An empty or reversed range yields min without drawing a number.
int32_t Util::Random(int32_t min, int32_t max) { return min >= max ? min : engine::Random::Range(min, max); }
float Util::Random(float min, float max) { return engine::Random::Range(min, max); }

std::string Util::Uid(std::string_view text) {
    // Takes what follows the last underscore: "item_role_42" gives "42", and text without one
    // comes back whole.
    size_t u = text.rfind('_');
    return std::string(u == std::string_view::npos ? text : text.substr(u + 1));
}

std::string Util::GetFileExtName(std::string_view name) {
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot + 1));
}

bool Util::IsAbsoluteHttpPath(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

std::vector<uint8_t> Util::EncryptBuff(std::span<const uint8_t> bytes, int32_t key) {
    // Only the low byte of the key counts: 0x1234 works as 0x34. XOR undoes itself, so a second
    // call with the same key restores the bytes.
    const uint8_t mask = static_cast<uint8_t>(key & 0xFF);
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    for (uint8_t& b : out) b ^= mask;
    return out;
}

std::string Util::md5(std::string_view text) { return UtilityHelp::GetMd5Hash(text); }

std::string Util::md5file(const std::string& path, int64_t& size) {
    size = 0;
    if (!engine::Files::FileExists(path)) return {};
    // The size is set before hashing, so a file that exists but cannot be hashed returns empty
    // text with its size filled in. A missing file returns empty text and size 0 without a log
    // entry.
    size = std::max<int64_t>(0, engine::Files::FileSize(path));
    std::optional<std::string> digest = UtilityHelp::GetFileMd5Hash(path);
    if (!digest) {
        engine::Debug::LogError("[Util] md5file " + path + ": cannot read the file");
        return {};
    }
    return *digest;
}

std::optional<std::string> Util::GetFileText(const std::string& path) { return engine::Files::ReadAllText(path); }

void Util::CheckAndDeleteAllFilesInDir(const std::string& folder) {
    if (!engine::Files::DirectoryExists(folder)) return;
    // The folder itself stays, and the result of each deletion is not checked.
    for (const std::string& file : engine::Files::List(folder, engine::ListMode::FilesOnly))
        engine::Files::Delete(folder + "/" + file);
}

int32_t Util::GetEncryptKey() { return EncryptKeyConfig::Instance().GetKey(); }

engine::Camera* Util::GetUICamera() { return S().uiCamera ? S().uiCamera() : nullptr; }

void Util::SetUICameraSource(std::function<engine::Camera*()> source) { S().uiCamera = std::move(source); }

void Util::SetReachabilitySource(std::function<NetworkReachability()> source) { S().reachability = std::move(source); }

bool Util::NetAvailable() {
    // A desktop host without a platform report is taken as on the local network.
    return !S().reachability || S().reachability() != NetworkReachability::NotReachable;
}

bool Util::IsWifi() { return !S().reachability || S().reachability() == NetworkReachability::ViaLocalAreaNetwork; }

std::optional<std::vector<uint8_t>> Util::ReadAssetFromABFile(const std::shared_ptr<engine::AssetBundle>& bundle,
                                                              const std::string& assetName) {
    if (!bundle || bundle->isUnloaded()) return std::nullopt;
    // The cast yields null for a missing asset and for one of another type, so both end as
    // nullopt.
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(assetName));
    if (!text) return std::nullopt;
    return text->bytes();
}

bool Util::ReadAssetFromABFile(const std::shared_ptr<engine::AssetBundle>& bundle, const std::string& assetName,
                               std::string& text) {
    // Cleared first so that a failed read leaves no earlier content behind. An asset with no bytes
    // still returns true, which tells it from a failure.
    text.clear();
    auto bytes = ReadAssetFromABFile(bundle, assetName);
    if (!bytes) return false;
    text.assign(bytes->begin(), bytes->end());
    return true;
}

bool Util::WriteListPart(const std::string& json, const std::string& path) {
    size_t open = json.find('[');
    if (json.empty() || open == std::string::npos || json.size() < 2) return false;
    size_t from = open == 0 ? 0 : open - 1;
    std::string part = json.substr(from, json.size() - 1 - from);
    if (!engine::Files::WriteFileAtomic(path, part)) {
        engine::Debug::LogError("[Util] ListToJsonFile: cannot write " + path);
        return false;
    }
    return true;
}

// ---- objects

engine::GameObject* Util::Child(engine::Transform* node, std::string_view path) {
    if (!node) return nullptr;
    engine::Transform* t = node->Find(path);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(engine::Transform* node, std::string_view path) {
    // The path is resolved from the parent, so it names siblings of the node; a root node has none
    // to search and gives null.
    if (!node || !node->parent()) return nullptr;
    return Child(node->parent(), path);
}

void Util::ClearChild(engine::Transform* node) {
    if (!node) return;
    // Counting down keeps the remaining indices valid even if a destroyed child leaves the list at
    // once.
    for (int i = node->childCount() - 1; i >= 0; --i) engine::Object::Destroy(node->GetChild(i)->gameObject());
}

void Util::SetLayer(engine::GameObject* object, int32_t layer) {
    if (!object) return;
    object->SetLayer(layer);
    for (engine::GameObject* child : object->ChildObjects()) SetLayer(child, layer);
}

engine::Transform* Util::FindInChildren(engine::Transform* node, std::string_view name) {
    return UtilityHelp::FindInChildren(node, name);
}

engine::GameObject* Util::FindObjectInChildren(engine::Transform* node, std::string_view name) {
    engine::Transform* t = FindInChildren(node, name);
    return t ? t->gameObject() : nullptr;
}

engine::GameObject* Util::GetOrCreateObjByPath(std::string_view path) {
    engine::GameObject* current = nullptr;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string name(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (!current) {
            current = nullptr;
            for (engine::GameObject* o : engine::GameObject::AllObjects()) {
                // The first name matches any active object, at whatever depth it sits. An inactive
                // object of that name is passed over and a new one is created.
                if (o->activeInHierarchy() && o->name() == name) {
                    current = o;
                    break;
                }
            }
            if (!current) current = engine::GameObject::Create(name);
        } else {
            // Later names are looked up below the object found so far, and only the missing ones
            // are made: for "UI/Panel" with an active "UI" that has no such child, only "Panel" is
            // created.
            engine::Transform* child = current->transform()->Find(name);
            if (child) {
                current = child->gameObject();
            } else {
                engine::GameObject* made = engine::GameObject::Create(name);
                made->transform()->SetParent(current->transform(), false);
                current = made;
            }
        }
        if (slash == std::string_view::npos) return current;
        start = slash + 1;
    }
}

engine::Component* Util::GetOrAddComponent(engine::GameObject* object, const std::string& type) {
    if (!object) return nullptr;
    // Looking first keeps repeated calls from adding a second component of the type.
    if (engine::Component* existing = object->GetComponent(type)) return existing;
    return object->AddComponent(type);
}

engine::Component* Util::GetOrAddComponent(std::string_view path, const std::string& type) {
    // This is more than a lookup: objects missing along the path are created.
    return GetOrAddComponent(GetOrCreateObjByPath(path), type);
}

std::string Util::GetObjectNodePath(engine::GameObject* object) {
    if (!object) return {};
    std::string path = object->name();
    // Each ancestor is put in front, so the text runs from the root down, as in "Root/Panel/Icon".
    for (engine::GameObject* p = object->ParentObject(); p; p = p->ParentObject()) path = p->name() + "/" + path;
    return path;
}

void Util::SetAllSubNodeComponentsState(engine::GameObject* object, bool enabled, const std::string& type) {
    if (!object) return;
    for (engine::Component* c : object->components()) {
        // The type name must match exactly, so a component of a derived type with its own name is
        // left alone, as are structural ones.
        if (c->TypeName() == type && !c->IsStructural()) c->SetEnabled(enabled);
    }
    for (engine::GameObject* child : object->ChildObjects()) {
        // An inactive child is skipped together with everything below it, whereas the object
        // passed in by the caller is handled even when inactive.
        if (child->activeSelf()) SetAllSubNodeComponentsState(child, enabled, type);
    }
}

bool Util::TouchObjectbyName(float /*x*/, float /*y*/, std::string_view /*name*/) { return false; }

}  // namespace qv
