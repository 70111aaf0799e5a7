// The display languages of the client: the fixed table of nine languages with their asset-bundle
// variants, the languages this build supports (from the client configuration or the debug
// switches), the current language and its variant. The resources load the language bundles and
// the built-in texts are chosen under `Variant`. One instance per runtime session, created on
// first use; the runtime reset drops it (scripts then read it as gone). Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/lua/LuaObjects.h"

namespace qv {

class LanguageMgr : public engine::lua::Referenced {
public:
    struct Config {
        // A code of the engine's system-language enumeration.
        int32_t Language = 0;
        std::string Display;
        std::string Variant;

        // The name of `Language` in the system-language enumeration ("ChineseSimplified").
        std::string LanguageName() const;
        const std::string& VariantName() const { return Variant; }
    };

    // Builds the table, then SetSupport(the client configuration's Languages, or {"Chinese"}
    // when it names none, useDefault true).
    static LanguageMgr& Instance();

    const std::vector<Config>& Configs() const { return configs_; }
    // One slot per configured name, in order; a name outside the table leaves its slot empty
    // (logged "【Language】配置了不支持的语言：" + name).
    const std::vector<std::optional<Config>>& SupportList() const { return supportList_; }
    const std::optional<Config>& Current() const { return current_; }
    // The variant of the current language; "" while none is current.
    std::string Variant() const { return current_ ? current_->Variant : std::string(); }
    const std::string& LanguageName() const { return languageName_; }

    // Builds the support list and chooses the current language: the device's (simplified
    // Chinese counting as Chinese) when supported, else, with useDefault, the first slot (row 0
    // when that slot is empty); a current language that stays supported is kept. An empty list
    // changes nothing.
    void SetSupport(const std::vector<std::string>& names, bool useDefault);
    // The table row of the name becomes current, supported or not; an unknown name is logged
    // ("找不到有效的语言配置：" + name) and changes nothing.
    void SetSavedLanguage(const std::string& name);
    // The variant of the first row with that language name; the flag is not used.
    std::optional<std::string> FindVariant(const std::string& name, bool flag) const;
    // The position of the first filled slot with the code, or -1.
    int32_t IsSupport(int32_t code) const;
    // The variants of every row but the named language's, each once. None (logged with
    // "[LanguageMgr]") for a name that is no language of the table: the caller's error.
    std::optional<std::vector<std::string>> GetUnusedVariant(const std::string& name) const;

    LanguageMgr();

private:
    void MakeCurrent(const Config& row);

    std::vector<Config> configs_;
    std::vector<std::optional<Config>> supportList_;
    std::optional<Config> current_;
    std::string languageName_;
};

}  // namespace qv
