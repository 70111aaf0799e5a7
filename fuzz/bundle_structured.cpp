// The bundle reader on well-formed archives: a valid zip whose bundle.json and entries are built
// from the input, with entries of every asset type (pictures are real PNG or JPEG files, some
// with one byte changed). Properties: the bundle opens exactly when its header is well typed
// (format the integer 1, name a text, variant a text or absent, streamedScene a boolean or
// absent, every asset a record of texts); it then reports the header's facts, serves each text
// asset's bytes unchanged, and passes CheckOpenBundle (which loads every asset: clips and state
// machines with a member of the wrong type are refused, never thrown out of the reader).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/TextAsset.h"
#include "engine/bundles/AssetBundle.h"
#include "fuzz/BundleChecks.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/MemoryZip.h"

namespace {

using nlohmann::json;
using qvfuzz::Input;

const char* const kTypes[] = {"TextAsset",         "Template", "Texture2D",           "Sprite", "AudioClip",
                              "Material",          "Scene",    "AssetBundleManifest", "Shader", "AnimationClip",
                              "AnimatorController"};

// A name over a small alphabet, so names collide now and then (case included).
std::string Name(Input& in, size_t max) {
    static const char kAlphabet[] = "abAB01_.-/";
    std::string s;
    for (size_t i = 0, n = 1 + in.Below(max); i < n; ++i) s += kAlphabet[in.Below(sizeof kAlphabet - 1)];
    return s;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A JSON value of any kind; `depth` keeps it small.
json Value(Input& in, int depth = 0) {
    switch (in.Below(depth > 2 ? 5 : 7)) {
        case 0:
            return nullptr;
        case 1:
            return in.Bool();
        case 2:
            return static_cast<int32_t>(in.U32());
        case 3:
            return static_cast<double>(static_cast<int32_t>(in.U32())) / 7.0;
        case 4:
            return Name(in, 6);
        case 5: {
            json a = json::array();
            for (size_t i = 0, n = in.Below(4); i < n; ++i) a.push_back(Value(in, depth + 1));
            return a;
        }
        default: {
            json o = json::object();
            for (size_t i = 0, n = in.Below(4); i < n; ++i) o[Name(in, 4)] = Value(in, depth + 1);
            return o;
        }
    }
}

json Numbers(Input& in, size_t n) {
    json a = json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(static_cast<int>(in.U8() % 40) - 4);
    return a;
}

std::vector<uint8_t> Picture(Input& in) {
    const int w = 1 + in.Below(12), h = 1 + in.Below(12), channels = 1 + in.Below(4);
    std::vector<uint8_t> pixels(static_cast<size_t>(w * h * channels));
    for (auto& p : pixels) p = in.U8();
    std::vector<uint8_t> out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (in.Bool())
        stbi_write_png_to_func(sink, &out, w, h, channels, pixels.data(), w * channels);
    else
        stbi_write_jpg_to_func(sink, &out, w, h, channels, pixels.data(), 1 + in.Below(100));
    if (!out.empty() && in.Bool()) out[in.Below(out.size())] = in.U8();
    return out;
}

std::vector<uint8_t> Wav(Input& in) {
    std::vector<uint8_t> w = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0};
    for (int i = 0; i < 16; ++i) w.push_back(in.U8());  // format, channels, rate, byte rate, align, bits
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    const uint32_t n = in.U8();
    for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>((in.Bool() ? n : in.U32()) >> (8 * i)));
    for (uint32_t i = 0; i < n; ++i) w.push_back(in.U8());
    return w;
}

std::vector<uint8_t> Text(const json& j) {
    const std::string s = j.dump();
    return {s.begin(), s.end()};
}

// A member of a good asset, by JSON pointer, a value for it, and whether the asset is then
// refused (a member of the wrong type) or still loads (a key row that is skipped).
struct Probe {
    const char* pointer;
    json value;
    bool refused = true;
};

// One member of a good asset replaced: by a probe (the first ones are damages met in the
// field), by any value, or not at all. The asset is expected to load or not, except after
// any value.
void Damage(Input& in, json& asset, const std::vector<Probe>& probes, std::optional<bool>& loads) {
    const size_t pick = in.Below(probes.size() + 2);
    if (pick < probes.size()) {
        asset[json::json_pointer(probes[pick].pointer)] = probes[pick].value;
        loads = !probes[pick].refused;
    } else if (pick == probes.size()) {
        asset[json::json_pointer(probes[in.Below(probes.size())].pointer)] = Value(in);
    } else {
        loads = true;
    }
}

json Clip(Input& in, std::optional<bool>& loads) {
    static const std::vector<Probe> kProbes = {
        {"/wrapMode", "loop"},       {"/frameRate", "fast"},
        {"/tracks/0/path", 7},       {"/length", "1"},
        {"/wrapMode", 1.5},          {"/length", 1e300},
        {"/tracks", json::object()}, {"/tracks/0/position/0", "x", false},
    };
    json clip = {{"length", 1},
                 {"wrapMode", 2},
                 {"frameRate", 30},
                 {"tracks", json::array({{{"path", "Arm"}, {"position", {{0, 0, 0, 0}, {1, 0, 0, 10}}}}})}};
    Damage(in, clip, kProbes, loads);
    return clip;
}

json Controller(Input& in, std::optional<bool>& loads) {
    static const std::vector<Probe> kProbes = {
        {"/layers/0/name", 5},
        {"/layers/0/states/0/loop", "yes"},
        {"/layers/0/defaultState", 3},
        {"/layers/0/transitions/0/from", 1},
        {"/layers/0/transitions/0/to", json::array({"Open"})},
        {"/layers/0/states/1/length", "long"},
        {"/layers/0/transitions/0/conditions", "Go"},
        {"/parameters", json::array()},
        {"/layers/0/states", json::object()},
    };
    json controller = json::parse(R"({"parameters": {"Go": false},
        "layers": [{"name": "Base Layer", "defaultState": "Idle",
                    "states": [{"name": "Idle", "length": 1, "loop": true}, {"name": "Open", "length": 0.5}],
                    "transitions": [{"from": "Idle", "to": "Open", "conditions": ["Go"], "duration": 0.25}]}]})");
    Damage(in, controller, kProbes, loads);
    return controller;
}

// The entry's bytes for an asset of the type; `textures` are texture asset names seen so far.
// For clips and state machines `loads` tells whether the asset must load, when that is known.
std::vector<uint8_t> Content(Input& in, const std::string& type, const std::vector<std::string>& textures,
                             std::optional<bool>& loads) {
    if (in.U8() < 16) return in.Bytes(256);  // anything at all
    auto ref = [&]() -> json {
        return textures.empty() || in.Bool() ? json(Name(in, 4)) : json(textures[in.Below(textures.size())]);
    };
    if (type == "Texture2D") return Picture(in);
    if (type == "AudioClip") return Wav(in);
    if (type == "Sprite") {
        json s = {{"texture", ref()}, {"rect", Numbers(in, 4)}, {"pivot", Numbers(in, 2)}};
        if (in.Bool()) s["pixelsPerUnit"] = Value(in);
        return Text(s);
    }
    if (type == "Material") {
        json m = {{"shader", Value(in)},
                  {"textures", {{"_MainTex", in.Bool() ? ref() : Value(in)}}},
                  {"floats", {{"_Progress", Value(in)}}},
                  {"colors", {{"_Color", in.Bool() ? Numbers(in, 4) : Value(in)}}}};
        return Text(m);
    }
    if (type == "Template" || type == "Scene") {
        json node = {{"name", Name(in, 6)}, {"components", json::array()}, {"children", json::array()}};
        if (in.Bool())
            node["components"].push_back({{"type", in.Bool() ? "RectTransform" : Name(in, 8)}, {"data", Value(in)}});
        if (in.Bool()) node["children"].push_back(Value(in));
        return Text(type == "Scene" ? json::array({node}) : node);
    }
    if (type == "AnimationClip") return Text(Clip(in, loads));
    if (type == "AnimatorController") return Text(Controller(in, loads));
    if (type == "AssetBundleManifest") {
        json bundles = json::array(), variants = json::array(), deps = json::object(), hash = json::object();
        for (size_t i = 0, n = in.Below(5); i < n; ++i) {
            const std::string b = Name(in, 4);
            bundles.push_back(b);
            if (in.Bool()) variants.push_back(b);
            deps[b] = json::array({Name(in, 4), Name(in, 4)});  // cycles now and then
            hash[b] = in.Bool() ? json(Name(in, 8)) : Value(in);
        }
        return Text({{"bundles", bundles}, {"variants", variants}, {"deps", deps}, {"hash", hash}});
    }
    return in.Bytes(128);
}

struct Plan {
    std::vector<qvfuzz::ZipEntry> entries;
    bool opens = true;  // the header is well typed and of format 1
    std::string name;
    std::string variant;
    bool streamed = false;
    // Lower-case asset name -> the bytes of the first text asset of that name, when it has an entry.
    std::map<std::string, std::vector<uint8_t>> texts;
    // Lower-case asset name -> type and whether it loads, for a clip or state machine that is
    // the only asset of its name and whose entry is as built.
    std::map<std::string, std::pair<std::string, bool>> animations;
};

Plan Build(Input& in) {
    Plan plan;
    json header = json::object();
    const uint8_t shape = in.U8();
    plan.name = Name(in, 12);
    switch (shape & 3) {
        case 0:
            header["name"] = plan.name;
            break;
        case 1:
            header["name"] = Value(in);
            break;
        default:
            header["name"] = plan.name;
            break;
    }
    plan.opens = header["name"].is_string();
    if (plan.opens) plan.name = Lower(header["name"].get<std::string>());
    // An index into the formats, or past their end for none; the first three open.
    const json formats[] = {1, 1, 1, 2, -1, "1", 1e300, true, nullptr};
    size_t format = in.Below(std::size(formats) + 1);
    if (format < std::size(formats)) header["format"] = formats[format];
    plan.opens &= format <= 2;
    switch (in.Below(4)) {
        case 0:
            break;
        case 1:
            plan.variant = Name(in, 3);
            header["variant"] = plan.variant;
            break;
        case 2:
            header["variant"] = Value(in);
            plan.opens &= header["variant"].is_string();
            if (header["variant"].is_string()) plan.variant = header["variant"].get<std::string>();
            break;
        default:
            header["variant"] = "";
            break;
    }
    switch (in.Below(3)) {
        case 0:
            break;
        case 1:
            plan.streamed = in.Bool();
            header["streamedScene"] = plan.streamed;
            break;
        default:
            header["streamedScene"] = Value(in);
            plan.opens &= header["streamedScene"].is_boolean();
            if (header["streamedScene"].is_boolean()) plan.streamed = header["streamedScene"].get<bool>();
            break;
    }
    json assets = json::array();
    std::vector<std::string> textures;
    std::set<std::string> firstOfName;                    // lower-case names seen so far
    std::map<std::string, std::string> textEntries;       // first text asset of a name -> its entry
    std::map<std::string, std::vector<uint8_t>> written;  // entry path -> its final bytes
    struct Animation {
        std::string type, entry;
        std::vector<uint8_t> bytes;
        bool loads;
    };
    std::map<std::string, Animation> animations;  // first asset of a name, when a clip or state machine
    std::map<std::string, int> nameCount;         // lower-case names of well-typed records
    for (size_t i = 0, n = in.Below(10); i < n; ++i) {
        const std::string type = kTypes[in.Below(std::size(kTypes))];
        const std::string name = Name(in, 8);
        const std::string entry = "assets/" + name + (in.Bool() ? "" : "." + Name(in, 3));
        json record = {{"name", name}, {"type", type}, {"entry", entry}};
        if (in.U8() < 8) {  // a damaged record
            record[in.Bool() ? "name" : "entry"] = Value(in);
            plan.opens &= record["name"].is_string() && record["entry"].is_string();
        }
        assets.push_back(record);
        if (type == "Texture2D") textures.push_back(name);
        std::string key;
        bool first = false;
        if (record["name"].is_string() && record["entry"].is_string()) {
            key = Lower(record["name"].get<std::string>());
            first = !firstOfName.count(key);
            ++nameCount[key];
            if (type == "TextAsset" && first) textEntries[key] = record["entry"].get<std::string>();
            firstOfName.insert(key);
        }
        if (in.U8() < 12) continue;  // the record's entry is missing
        std::optional<bool> loads;
        std::vector<uint8_t> data = Content(in, type, textures, loads);
        const std::string path = record["entry"].is_string() ? record["entry"].get<std::string>() : entry;
        written[path] = data;
        if (first && loads) animations[key] = {type, path, data, *loads};
        plan.entries.push_back({path, std::move(data), in.Bool()});
    }
    // A later entry of the same path replaces the earlier one in the archive.
    for (const auto& [key, path] : textEntries) {
        if (auto it = written.find(path); it != written.end()) plan.texts[key] = it->second;
    }
    for (const auto& [key, a] : animations) {
        // Only a name of one asset: a refused one may leave its name to a later one.
        if (auto it = written.find(a.entry); it != written.end() && it->second == a.bytes && nameCount[key] == 1)
            plan.animations[key] = {a.type, a.loads};
    }
    header["assets"] = assets;
    plan.entries.insert(plan.entries.begin(), {engine::AssetBundle::kHeaderEntry, Text(header), in.Bool()});
    return plan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    Input in(data, size);
    Plan plan = Build(in);
    const std::vector<uint8_t> zip = qvfuzz::MakeZip(plan.entries);
    if (zip.empty()) return 0;  // libzip refused a generated name: nothing to read
    auto bundle = engine::AssetBundle::LoadFromMemory(zip);
    QV_FUZZ_CHECK((bundle != nullptr) == plan.opens,
                  plan.opens ? "a well-typed bundle was refused" : "a bundle with a damaged header was opened");
    if (!bundle) return 0;
    QV_FUZZ_CHECK(bundle->name() == plan.name, "the bundle's name is not its header's, lower-cased");
    QV_FUZZ_CHECK(bundle->variant() == plan.variant, "the bundle's variant is not its header's");
    QV_FUZZ_CHECK(bundle->isStreamedSceneAssetBundle() == plan.streamed, "streamedScene is not the header's");
    for (const auto& [key, bytes] : plan.texts) {
        auto text = std::dynamic_pointer_cast<engine::TextAsset>(bundle->LoadAsset(key));
        QV_FUZZ_CHECK(text != nullptr, "the text asset '" + key + "' does not load");
        QV_FUZZ_CHECK(text->bytes() == bytes, "the text asset '" + key + "' changed on the way");
    }
    for (const auto& [key, expected] : plan.animations) {
        const auto& [type, loads] = expected;
        QV_FUZZ_CHECK((bundle->LoadAsset(key, type) != nullptr) == loads,
                      loads ? "the " + type + " '" + key + "' does not load"
                            : "the " + type + " '" + key + "' with a member of the wrong type loaded");
    }
    qvfuzz::CheckOpenBundle(bundle);
    return 0;
}
