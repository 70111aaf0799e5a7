#include "foundation/LanguageMgr.h"

#include <algorithm>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/SystemLanguage.h"
#include "foundation/Client.h"

namespace qv {
namespace {

using engine::SystemLanguage;

int32_t Code(SystemLanguage language) { return static_cast<int32_t>(language); }

}  // namespace

std::string LanguageMgr::Config::LanguageName() const {
    return engine::SystemLanguageName(static_cast<SystemLanguage>(Language));
}

LanguageMgr& LanguageMgr::Instance() {
    auto& slot = engine::SessionSlot<std::unique_ptr<LanguageMgr>>();
    if (!slot) slot = std::make_unique<LanguageMgr>();
    return *slot;
}

LanguageMgr::LanguageMgr()
    : configs_{
          {Code(SystemLanguage::Chinese), "中文", "cn"},
          {Code(SystemLanguage::ChineseSimplified), "中文(简体)", "cn"},
          {Code(SystemLanguage::ChineseTraditional), "中文(繁體)", "tw"},
          {Code(SystemLanguage::English), "English", "en"},
          {Code(SystemLanguage::German), "Deutsch", "de"},
          {Code(SystemLanguage::Korean), "한국어", "kr"},
          {Code(SystemLanguage::Thai), "ภาษาไทย", "th"},
          {Code(SystemLanguage::French), "French", "fr"},
          {Code(SystemLanguage::Vietnamese), "Tiếng Việt", "vi"},
      } {
    const auto& names = Client::Settings().Languages;
    SetSupport(names ? *names : std::vector<std::string>{"Chinese"}, true);
}

void LanguageMgr::MakeCurrent(const Config& row) {
    current_ = row;
    languageName_ = row.LanguageName();
}

void LanguageMgr::SetSupport(const std::vector<std::string>& names, bool useDefault) {
    if (names.empty()) return;
    supportList_.assign(names.size(), std::nullopt);
    for (size_t i = 0; i < names.size(); ++i) {
        auto row = std::find_if(configs_.begin(), configs_.end(),
                                [&](const Config& c) { return c.LanguageName() == names[i]; });
        if (row == configs_.end()) {
            engine::Debug::LogError("【Language】配置了不支持的语言：" + names[i]);
            continue;
        }
        supportList_[i] = *row;
    }

    int32_t device = Code(engine::Application::systemLanguage);
    // Only simplified Chinese folds into Chinese; traditional Chinese keeps its own row.
    if (device == Code(SystemLanguage::ChineseSimplified)) device = Code(SystemLanguage::Chinese);
    int32_t index = IsSupport(device);
    if (index == -1) {
        if (!useDefault) return;
        index = 0;
    }
    if (current_ && IsSupport(current_->Language) != -1) return;
    const auto& slot = supportList_[static_cast<size_t>(index)];
    MakeCurrent(slot ? *slot : configs_[0]);
}

void LanguageMgr::SetSavedLanguage(const std::string& name) {
    if (name == languageName_) return;
    for (const Config& row : configs_) {
        if (row.LanguageName() == name) {
            MakeCurrent(row);
            return;
        }
    }
    engine::Debug::LogError("找不到有效的语言配置：" + name);
}

std::optional<std::string> LanguageMgr::FindVariant(const std::string& name, bool /*flag*/) const {
    for (const Config& row : configs_) {
        if (row.LanguageName() == name) return row.Variant;
    }
    return std::nullopt;
}

int32_t LanguageMgr::IsSupport(int32_t code) const {
    for (size_t i = 0; i < supportList_.size(); ++i) {
        if (supportList_[i] && supportList_[i]->Language == code) return static_cast<int32_t>(i);
    }
    return -1;
}

std::optional<std::vector<std::string>> LanguageMgr::GetUnusedVariant(const std::string& name) const {
    auto language = engine::SystemLanguageFromName(name);
    const Config* used = nullptr;
    if (language) {
        for (const Config& row : configs_) {
            if (row.Language == Code(*language)) {
                used = &row;
                break;
            }
        }
    }
    if (!used) {
        engine::Debug::LogError("[LanguageMgr] GetUnusedVariant: no language of the table is named " + name);
        return std::nullopt;
    }
    std::vector<std::string> variants;
    for (const Config& row : configs_) {
        if (row.Variant != used->Variant &&
            std::find(variants.begin(), variants.end(), row.Variant) == variants.end()) {
            variants.push_back(row.Variant);
        }
    }
    return variants;
}

}  // namespace qv
