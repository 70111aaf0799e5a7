// The switches of the server group's "debug.json": payment test values and callback address,
// game-master and log views, channel feature pages, login-scene variants, the bundle
// configuration variant and the update screen's loading pictures. One record for the process;
// the engine's reset drops it. Main thread only.
//
// Getters read the last loaded file and answer their default while there is none. A value that
// a getter cannot read is logged with "[DebugConfig]" and answers the default; inside a load the
// same problem fails the load.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "foundation/JsonConfigBase.h"

namespace qv {

class DebugConfig : public JsonConfigBase {
public:
    // What loading a file sets in higher subsystems; filled at start-up by their owners. An
    // empty slot is skipped.
    struct Links {
        // ResourceUpdateModule.IsIOSSPMode = true.
        std::function<void()> setIOSSPMode;
        // Set only while the update module exists: SetLoadingImageState(type, url1, url2, seconds)
        // followed by StartPlayLoadingImage(false).
        std::function<void(int32_t, const std::string&, const std::string&, int32_t)> playLoadingImages;
        // LanguageMgr.Instance.SetSupport(languages, useDefault false).
        std::function<void(const std::vector<std::string>&)> setLanguageSupport;
    };
    static Links& links();

    static DebugConfig& Instance();

    // The file's root object; none before the first load.
    std::optional<nlohmann::json> settings;

    // The text of the last load; none before.
    const std::optional<std::string>& ConfigStr() const { return configStr_; }
    // Empties settings in place; the text and the callback cache stay.
    void Clear() {
        if (settings) *settings = nlohmann::json::object();
    }

    int32_t LogViewFlag() const;
    int32_t GMViewFlag() const;
    bool PayDebugFlag() const;
    std::string GetPayDebugValue() const;
    std::optional<std::string> BattleErrorUploadIP() const;
    std::optional<std::string> BattleReplayIP() const;
    int32_t LoginSceneType() const;
    // A JSON null gives none.
    std::optional<std::string> GetConfigType() const;
    std::optional<std::string> GetDefaultUIConfigType() const;
    bool HasLanguageType() const;
    bool IsResLoadingShow() const;
    // Outs become 0, "" and ""; false without "Res_loading_show_button_type", else the type and
    // the two URLs (a null URL gives "") and true.
    bool GetResLoadingShowBtnState(int32_t& type, std::string& url1, std::string& url2) const;
    int32_t GetResLoadingShowNextImgTime() const;
    // The "pay_callback_url" of the last "channels" entry matching Client::sdkid and
    // Client::Channel; once found it is kept for the process.
    std::string GetPayCallbackUrl();
    std::string GetCWRequestUrl() const;
    bool IsThirdPayOpen() const;
    bool IsWebActivityOpen() const;
    bool IsOpenInternalPay() const;
    bool IsGiftCenterActivityOpen() const;
    int32_t GetMGPayOpenLevel() const;
    bool ShowLoginScene2DBG() const;
    int32_t TolvaSamsungPayMode() const;
    std::string GetTolvaSamsungPayPassThroughParam() const;

    // The reading rules, shared by the getters. Strict: integers as they are, other numbers
    // rounded half to even, numeric texts parsed, booleans 1/0, null 0; anything else throws.
    static int32_t StrictInt(const nlohmann::json& value);
    // The text form parsed as a decimal 32-bit number; 0 when it does not parse.
    static int32_t LenientInt(const nlohmann::json& value);

protected:
    RootKind Root() const override { return RootKind::ValueMap; }
    void Parse(const nlohmann::json& root) override;
    void OnLoadBytes(std::span<const uint8_t> bytes) override { configStr_ = std::string(bytes.begin(), bytes.end()); }

private:
    const nlohmann::json* Find(const char* key) const;
    int32_t StrictOr(const char* key, int32_t fallback) const;
    int32_t LenientOr(const char* key, int32_t fallback) const;
    // Throwing forms used by Parse; the getters wrap them.
    std::optional<std::string> ConfigTypeOrThrow() const;
    bool ResLoadingShowOrThrow() const;
    bool BtnStateOrThrow(int32_t& type, std::string& url1, std::string& url2) const;
    int32_t NextImgTimeOrThrow() const;

    std::optional<std::string> configStr_;
    std::optional<std::string> payCallbackUrl_;
};

}  // namespace qv
