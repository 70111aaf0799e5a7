// The game-side SDK facade: `PelkSDK` over an implementation whose operations do nothing (no
// device SDK sits behind it), and the abstract answer listener `PelkSDKListener`, a component
// of the handler object "PelkSDKEventHandler" that takes the answers as messages by handler
// name. Nothing in the client calls the facade yet; it completes the offered interface.
// Main thread only (but SetListener, which locks).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "platform/PelkData.h"

namespace qv::pelksdk {

class PelkSDKImpl {
public:
    static PelkSDKImpl& Inst();
    void Init() {}
    void Login() {}
    void Logout() {}
    void AccountChange() {}
    void PayItem(const PelkData&) {}
    void UploadGameInfo(const PelkData&) {}
    void ShowToolBar(bool) {}
    void ExitGame() {}
    void QuitGame() {}
    void DoAnyFunction(const std::string&, const PelkData&) {}
    std::string ChannelName() const { return "vanta_editor"; }
    std::string GetSdkVersion() const { return "vanta_editor_v1.0"; }
    int ChannelID() const { return 0; }
    std::string GetPlatformConfig() const { return ""; }
};

class PelkSDKListener : public engine::Component {
public:
    virtual void OnInitSuccess() = 0;
    virtual void OnInitFailure(const std::string& message) = 0;
    virtual void OnLoginSuccess(const std::string& userId, const std::string& accessToken,
                                const std::string& extraParams) = 0;
    virtual void OnLoginFailure(const std::string& message) = 0;
    virtual void OnReLoginSuccess(const std::string& userId, const std::string& accessToken,
                                  const std::string& extraParams) = 0;
    virtual void OnReLoginFailure(const std::string& message) = 0;
    virtual void OnLogoutSuccess() = 0;
    virtual void OnLogoutFailure(const std::string& message) = 0;
    virtual void OnPaySuccess() = 0;
    virtual void OnPayFailure(const std::string& message) = 0;
    virtual void OnExitConfirm() = 0;
    virtual void OnGameExit() = 0;
    virtual void OnExitCancel() = 0;
    virtual void OnExtraEventFinished(const std::string& eventName, const std::string& eventMessage) = 0;

    // Each false (logged by the message delivery) when the text carries no integer result code.
    bool InitHandler(const std::string& text);
    bool LoginHandler(const std::string& text);
    bool ReloginHandler(const std::string& text);
    bool LogoutHandler(const std::string& text);
    bool PayHandler(const std::string& text);
    bool ExitHandler(const std::string& text);
    bool ExtraEventHanler(const std::string& text);

    static PelkData ParseData(const std::string& text);

protected:
    // Takes the handlers' messages.
    void Awake() override;
    void OnDestroy() override;
};

class PelkSDK {
public:
    static PelkSDK& Inst();

    // Makes the handler object with a listener of type T, once.
    template <class T>
    void SetListener() {
        std::lock_guard<std::mutex> guard(lock_);
        if (handler_) return;
        engine::GameObject* go = engine::GameObject::Create(Constant::EVENT_HANDLER_NAME);
        go->AddComponent<T>();
        engine::Object::DontDestroyOnLoad(go);
        handler_ = go;
    }
    engine::GameObject* handler() const { return handler_.get(); }

    // "You haven't set PelkSDKListener !!!" without a listener; else the implementation's init.
    bool InitSDK();
    void Login() { PelkSDKImpl::Inst().Login(); }
    void Logout() { PelkSDKImpl::Inst().Logout(); }
    void AccountChange() { PelkSDKImpl::Inst().AccountChange(); }
    void Pay(const PelkData& data) { PelkSDKImpl::Inst().PayItem(data); }
    void Upload(const PelkData& data) { PelkSDKImpl::Inst().UploadGameInfo(data); }
    void Exit() { PelkSDKImpl::Inst().ExitGame(); }
    void Quit() { PelkSDKImpl::Inst().QuitGame(); }
    void DoAnyFunction(const std::string& name, const PelkData& data) { PelkSDKImpl::Inst().DoAnyFunction(name, data); }
    std::string ChannelName() const { return PelkSDKImpl::Inst().ChannelName(); }
    std::string SDKVersion() const { return PelkSDKImpl::Inst().GetSdkVersion(); }
    int ChannelID() const { return PelkSDKImpl::Inst().ChannelID(); }
    // "sdk_type" of the platform configuration; none (logged) when it is no integer.
    std::optional<int64_t> SDKType();
    bool IsPelkOldMode();
    PelkData& PlatformConfig();

private:
    std::mutex lock_;
    engine::Ref<engine::GameObject> handler_;
    std::unique_ptr<PelkData> platformConfig_;
};

}  // namespace qv::pelksdk
