/*
 * Looks up built-in texts by language variant and id. The first call of LanguageDict parses the
 * embedded JSON into nested maps, and later calls reuse them; GetText picks the variant's table,
 * then the id within it.
 */
#include "foundation/StringConst.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Debug.h"
#include "foundation/LanguageMgr.h"
#include "foundation/StringFormat.h"

// The built-in table's JSON text, generated from content/builtin/StringConst.json.
extern const std::string_view kStringConstTable;

namespace qv {
namespace {

std::map<std::string, StringConst::VariantTable> ReadTable() {
    std::map<std::string, StringConst::VariantTable> dict;
    // The table is our own compiled-in data; a fault in it is a build mistake, reported loudly
    // and leaving what was read.
    try {
        nlohmann::json doc = nlohmann::json::parse(kStringConstTable);
        for (const auto& [variant, rows] : doc.at("variants").items()) {
            auto& table = dict[variant];
            // A repeated id keeps its last text. Rows are stored one by one, so a fault midway
            // leaves the earlier rows and variants usable.
            for (const auto& row : rows) table[row.at("id").get<int32_t>()] = row.at("text").get<std::string>();
        }
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("[StringConst] the built-in table is damaged: ") + e.what());
    }
    return dict;
}

}  // namespace

const std::map<std::string, StringConst::VariantTable>& StringConst::LanguageDict() {
    // Allocated once and not deleted, so references to the table stay valid even while other
    // statics are destroyed at exit.
    static const auto* dict = new std::map<std::string, VariantTable>(ReadTable());
    return *dict;
}

std::optional<std::string> StringConst::GetText(int32_t id) {
    const auto& dict = LanguageDict();
    std::string variant = LanguageMgr::Instance().Variant();
    auto table = dict.find(variant);
    if (table == dict.end()) {
        engine::Debug::LogWarning(StringFormat::FormatArgs("找不到语言配置：{0}", variant));
        table = dict.find("en");
        if (table == dict.end()) return std::nullopt;
    }
    auto text = table->second.find(id);
    // The fallback to "en" is for a missing variant only; an id missing from a table that was
    // found gives none.
    if (text == table->second.end()) return std::nullopt;
    return text->second;
}

const std::optional<std::vector<std::string>>& StringConst::CSLanguageTypeList() {
    static const std::optional<std::vector<std::string>> none;
    return none;
}

}  // namespace qv
