// The texts the client shows before any bundle is loaded (progress lines, network and version
// errors, button labels), for each language variant, by id. The table is compiled into the
// client and read once on first use; the variant is the current language's at every call.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class StringConst {
public:
    // The text of the id in the current variant (LanguageMgr.Variant); a variant the table lacks
    // falls back to "en" with the warning "找不到语言配置：<variant>"; an unknown id gives none.
    static std::optional<std::string> GetText(int32_t id);

    // Never filled: always none.
    static const std::optional<std::vector<std::string>>& CSLanguageTypeList();
    static void SaveCSLanguageTypeToFile(const std::string& /*text*/) {}
    static void ReadCSLanguageType() {}

    using VariantTable = std::map<int32_t, std::string>;
    // Each variant with its texts.
    static const std::map<std::string, VariantTable>& LanguageDict();
};

}  // namespace qv
