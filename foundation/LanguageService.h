// The localised texts: one id-to-text table per text type, read from the "string/" files that
// the resources serve from the current language variant, and the lookups of native code and the
// scripts. One instance, created on first use (which loads every file); Clear drops it so the
// next use reloads under the variant current by then; the runtime reset drops it too.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/lua/LuaObjects.h"

#include "foundation/StringFormat.h"
#include "foundation/TextType.h"

namespace engine {
class Image;
}

namespace qv {

class LanguageService : public engine::lua::Referenced {
public:
    // What the service needs of higher subsystems, filled at start-up; the runtime reset empties
    // them. An empty slot behaves as noted.
    struct Links {
        // ResourceManager.LoadMultiLngConfigBytes(path); empty: no file is found.
        std::function<std::optional<std::vector<uint8_t>>(const std::string& path)> loadStringFile;
        // LuaHelper.IsReviewMode; empty: false.
        std::function<bool()> isReviewMode;
        // LuaManager.DoString on the facade's script manager when there is one; empty: nothing.
        std::function<void(const std::string& chunk)> runScript;
        // UITools.SetImageSprite(image, category, id, 0), for LanguageImage; empty: nothing.
        std::function<void(engine::Image* image, int32_t category, int32_t id, int32_t unused)> setImageSprite;
        // Run when the texts an instance answered may change or go (a reload, Clear), so copies
        // kept elsewhere (the scripts' lookup caches) are dropped. Empty: nothing.
        std::function<void()> textsDropped;
    };
    static Links& links();

    static constexpr const char* ErrorText = "ERROR_TEXT";

    static LanguageService& Instance();
    static void Clear();
    static bool Exists();

    // The accepted language texts: {"Chinese"}.
    static const std::vector<std::string>& Languages();
    // The language given to new instances: "Chinese", then the last value set on any instance.
    static const std::string& Default();

    const std::string& Language() const { return language_; }
    // A value outside Languages is logged ("Invalid Language ") and used anyway; every file is
    // loaded again.
    void SetLanguage(const std::string& value);

    // The text, or "ERROR_TEXT" after a warning and the scripts' traceback.
    std::string GetFromFile(TextType type, int32_t id);
    // The text used as a composite format over the arguments; a failing format gives
    // "<color=red>GetFromFileWithParam Error:<type>,<id></color>" and logs the failure.
    std::string GetFromFileWithParam(TextType type, int32_t id, std::span<const FormatArg> args);

    // The ids of the type's table, or null when the type has none.
    const std::unordered_map<int32_t, std::string>* Table(TextType type) const;

    LanguageService();

private:
    void LoadAllStringFiles();
    void LoadStringFile(TextType type);

    std::unordered_map<int32_t, std::unordered_map<int32_t, std::string>> StringsByFile;
    std::string language_;
};

// Fills the foundation's own slots with the languages: Util's localised time labels (interface
// texts 16 to 19) and the debug switches' language list (SetSupport, useDefault false). Called
// at start-up; the runtime reset empties those slots again.
void InstallLanguageSources();

}  // namespace qv
