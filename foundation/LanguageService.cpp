/*
 * Turns a text type and an id into a localised string, using tables filled in one go when the
 * instance is built or its language is set. A load asks the loadStringFile link for each file's
 * bytes, has JsonManager split them into rows and stores each text under the type's number and the
 * row's id. Lookups only read these tables, so a file that failed to load is not tried again until
 * the next full load. The links must be filled before the first Instance call, because that call
 * already loads.
 */
#include "foundation/LanguageService.h"

#include <algorithm>
#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "foundation/DebugConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/JsonManager.h"
#include "foundation/LanguageMgr.h"
#include "foundation/Util.h"

namespace qv {
namespace {

// The instance, the default language and the links are reset as a unit: afterwards the language is
// "Chinese" again and the links are empty.
struct ServiceState {
    std::unique_ptr<LanguageService> instance;
    std::string defaultLanguage = "Chinese";
    LanguageService::Links links;
    void reset() { *this = ServiceState(); }
};

ServiceState& State() { return engine::SessionSlot<ServiceState>(); }

// The order in which the files are read; REVIEW follows only in review mode.
constexpr TextType kLoadOrder[] = {TextType::HINT,  TextType::INTERFACE, TextType::DIALOGUE,
                                   TextType::TASK,  TextType::ITEM,      TextType::UNIT,
                                   TextType::SKILL, TextType::ACTIVITY,  TextType::NAME};

}  // namespace

// The enum's number is the index, so the names must stay in its numeric order. A number outside 0
// to 14 comes back as digits: 15 gives "15".
std::string TextTypeName(TextType type) {
    static constexpr const char* kNames[] = {"INTERFACE", "HINT",     "DESC",     "BATTLE", "DIALOGUE",
                                             "TASK",      "ARENA",    "NPC",      "QUOREGG", "ITEM",
                                             "UNIT",      "SKILL",    "ACTIVITY", "NAME",   "REVIEW"};
    auto v = static_cast<int32_t>(type);
    return v >= 0 && v < 15 ? kNames[v] : std::to_string(v);
}

// Every type in kLoadOrder, and REVIEW, needs a case here; without one the load would ask for the
// bare path "string/".
std::string TextTypeFile(TextType type) {
    switch (type) {
        case TextType::INTERFACE: return "StringConfig_Interface";
        case TextType::HINT: return "StringConfig_Hint";
        case TextType::DIALOGUE: return "StringConfig_Dialogue";
        case TextType::TASK: return "StringConfig_Task";
        case TextType::ITEM: return "StringConfig_Item";
        case TextType::UNIT: return "StringConfig_Unit";
        case TextType::SKILL: return "StringConfig_Skill";
        case TextType::ACTIVITY: return "StringConfig_Activity";
        case TextType::NAME: return "StringConfig_Name";
        case TextType::REVIEW: return "StringConfig_Review";
        default: return "";
    }
}

LanguageService::Links& LanguageService::links() { return State().links; }

// The slot is filled only after the constructor has returned, so a link called during that first
// load must not call Instance itself: it would find the slot empty and start a second
// construction.
LanguageService& LanguageService::Instance() {
    auto& slot = State().instance;
    if (!slot) slot = std::make_unique<LanguageService>();
    return *slot;
}

void LanguageService::Clear() {
    // The instance goes before the callback runs, so the callback already sees Exists() as false.
    // References from Instance and pointers from Table end here.
    State().instance.reset();
    if (links().textsDropped) links().textsDropped();
}

bool LanguageService::Exists() { return State().instance != nullptr; }

const std::vector<std::string>& LanguageService::Languages() {
    static const std::vector<std::string> languages = {"Chinese"};
    return languages;
}

const std::string& LanguageService::Default() { return State().defaultLanguage; }

LanguageService::LanguageService() { SetLanguage(Default()); }

void LanguageService::SetLanguage(const std::string& value) {
    const auto& accepted = Languages();
    if (std::find(accepted.begin(), accepted.end(), value) == accepted.end()) {
        engine::Debug::LogError("Invalid Language " + value);
    }
    // The constructor passes in a reference to this very string; the self-assignment is harmless.
    State().defaultLanguage = value;
    language_ = value;
    LoadAllStringFiles();
}

void LanguageService::LoadAllStringFiles() {
    // The tables are emptied before the callback, so a lookup made from inside it finds no old
    // text.
    StringsByFile.clear();
    if (links().textsDropped) links().textsDropped();
    for (TextType type : kLoadOrder) LoadStringFile(type);
    const Links& l = links();
    if (l.isReviewMode && l.isReviewMode()) LoadStringFile(TextType::REVIEW);
}

void LanguageService::LoadStringFile(TextType type) {
    // The path names no language, for example "string/StringConfig_Hint"; the link decides which
    // variant it serves.
    const std::string path = "string/" + TextTypeFile(type);
    const Links& l = links();
    std::optional<std::vector<uint8_t>> bytes = l.loadStringFile ? l.loadStringFile(path) : std::nullopt;
    // A missing or empty file creates no table, so lookups of this type later warn about the type
    // rather than the id.
    if (!bytes || bytes->empty()) {
        engine::Debug::LogError("Localization Files Not Found :" + path);
        return;
    }
    auto& table = StringsByFile[static_cast<int32_t>(type)];
    table.clear();
    for (const ConfigRow& row : JsonManager::ParseConfigRows(std::span<const uint8_t>(*bytes))) {
        // The table reader has already refused a file whose ids are not all 32-bit integers.
        int32_t id = row.GetInt("id");
        const nlohmann::json* cell = row["string"];
        std::string failure;
        if (cell && !cell->is_string())
            failure = "the string of id " + std::to_string(id) + " is no text";
        else if (table.count(id))
            failure = "id " + std::to_string(id) + " is already in the table";
        // The first bad row ends the file, but the rows before it stay usable. With ids 5, 6, 5, 7
        // the table keeps 5 and 6 with their first texts, and 7 is not read.
        if (!failure.empty()) {
            engine::Debug::LogException("[ReadTextAsset] " + path + ": " + failure);
            engine::Debug::LogError("[ReadTextAsset]" + path + " format error,id:" + std::to_string(id));
            return;
        }
        // A row without a text keeps its id, so a later duplicate is still refused.
        table.emplace(id, cell ? cell->get<std::string>() : std::string());
    }
}

// The pointer refers into StringsByFile and is valid only until the next load or Clear.
const std::unordered_map<int32_t, std::string>* LanguageService::Table(TextType type) const {
    auto it = StringsByFile.find(static_cast<int32_t>(type));
    return it == StringsByFile.end() ? nullptr : &it->second;
}

// Returns a copy, so the text outlives a reload.
std::string LanguageService::GetFromFile(TextType type, int32_t id) {
    const auto* table = Table(type);
    if (table) {
        auto it = table->find(id);
        if (it != table->end()) return it->second;
        engine::Debug::LogWarning(TextTypeName(type) + " Localization ID Not Found : " + std::to_string(id));
    } else {
        engine::Debug::LogWarning("Localization Type Not Found : " + TextTypeName(type));
    }
    if (links().runScript) links().runScript("Debug.LogWarning(debug.traceback())");
    return ErrorText;
}

std::string LanguageService::GetFromFileWithParam(TextType type, int32_t id, std::span<const FormatArg> args) {
    // An unknown id does not stop here: "ERROR_TEXT" is then itself used as the format.
    std::string format = GetFromFile(type, id);
    std::string error;
    if (auto text = StringFormat::TryFormat(format, args, &error)) return *text;
    std::string name = TextTypeName(type);
    DebugLog::LogE("GetFromFileWithParam Error:{0},{1} [{2}]", name, id, error);
    return StringFormat::FormatArgs("<color=red>GetFromFileWithParam Error:{0},{1}</color>", name, id);
}

void InstallLanguageSources() {
    // The instance is looked up at each call instead of being captured, so installing loads no
    // files and the source still works after Clear.
    Util::SetInterfaceTextSource(
        [](int32_t id) { return LanguageService::Instance().GetFromFile(TextType::INTERFACE, id); });
    DebugConfig::links().setLanguageSupport = [](const std::vector<std::string>& names) {
        LanguageMgr::Instance().SetSupport(names, false);
    };
}

}  // namespace qv
