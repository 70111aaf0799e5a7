// The update screen's controller, on the panel made from "UIPrefab/UI_ResUpdate_Panel". It drives
// the launch: the connect task runs the launch chain (at least 1 s, the bar rising to 0.9), the
// review-variant layout, the privacy window and the permissions, the download step, the game
// manager's creation and, once the scripts report consent, the login panel. Meanwhile it shows a
// layout per state (description, speed and detail lines, progress bar), a rotation of loading
// images, a clear-cache button and two optional link buttons. Only the hot-update module holds
// it; other code reaches it through the module's forwarding operations. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Texture2D.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "resources/UpdateModuleLink.h"

namespace qv {

class UI_ResUpdate_Panel_Update : public engine::Component {
public:
    static constexpr const char* PanelPath = "UIPrefab/UI_ResUpdate_Panel";
    static constexpr const char* LoadingImgFolder = "LoadingImg";
    // Texts of the screen by built-in id.
    static constexpr int TextConnecting = 104;
    static constexpr int TextClearCache = 109;
    static constexpr int TextLoading = 205;

    std::string TypeName() const override { return "UI_ResUpdate_Panel_Update"; }
    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    // The order of the loading images from their sprite names, in listing order: the part after
    // the first "_" (the whole name without one) read as a decimal integer; a name that does not
    // read is skipped. Below 1: the first image (a later one replaces an earlier one); 1: put at
    // the front of the rotation; above 1: appended.
    struct LoadingImageOrder {
        int first = -1;
        std::vector<int> order;
    };
    static LoadingImageOrder OrderLoadingImages(const std::vector<std::string>& names);

    // Operations (see the class comment); each new routine first stops the ones running on the
    // panel, so two chains never share the launcher's downloader.
    void StartConnectServer();
    // The download step again, then the rest of the connect task (the close-server check, the
    // privacy wait, the login panel): the routine it replaces carried those steps.
    void StartReDownload();
    void ChangeState(UIResUpdateStateEnum state);
    void SetText(const std::string& describe, const std::string& detail, const std::string& third);
    void SetProcessBarShow(bool show, bool second);
    void SetProcessBar(float value);
    void StartPlayLoadingImage(bool keepTimer);
    void PausePlayLoadingImage() { m_IsPlayLoadingImg = false; }
    void ShowNextLoadingImage();
    void ShowFirstLoadingImage();
    void SetLoadingImageState(int jumpType, const std::string& url1, const std::string& url2, int seconds);
    void SetShowJumpButton(bool show);
    void CloseUI();
    void OnButtonClick(engine::GameObject* object);

    UIResUpdateStateEnum CurState() const { return m_CurState; }
    bool IsPlayLoadingImg() const { return m_IsPlayLoadingImg; }
    const std::vector<int>& LoadingImgOrder() const { return m_LoadingImgOrder; }
    int FirstLoadingImgIndex() const { return m_FirstLoadingImgIndex; }
    float ShowNextLoadingImgTime() const { return m_ShowNextLoadingImgTime; }
    const std::vector<std::shared_ptr<engine::Sprite>>& LoadingSprites() const { return m_LoadingSprites; }

    // Class-wide: the black background is used (review variant).
    static inline bool UseBlackBG = false;

    // Template references and settings.
    std::vector<engine::Ref<engine::GameObject>> m_RootObjs;
    engine::Ref<engine::GameObject> m_BlackBG;
    engine::Ref<engine::Text> Text_LoadingDescribe;
    engine::Ref<engine::Text> Text_LoadingSpeed;
    engine::Ref<engine::Slider> Slider_ProcessBar;
    engine::Ref<engine::GameObject> m_ObjProcessBar;
    engine::Ref<engine::GameObject> m_ObjProcessBarBase;
    engine::Ref<engine::GameObject> m_ObjResetCache;
    engine::Ref<engine::GameObject> m_ObjNodeLoadingRoot;
    engine::Ref<engine::Text> Text_LoadingFileName;
    engine::Ref<engine::Button> Button_ResetCache;
    engine::Ref<engine::Text> Text_ResetCache;
    engine::Ref<engine::GameObject> Node_LoadingImg;
    engine::Ref<engine::Image> Image_Loading;
    engine::Ref<engine::Button> Button_LoadingImg;
    std::vector<engine::Ref<engine::Button>> Button_Jump;
    std::vector<engine::Ref<engine::Text>> Text_Jump;
    std::vector<std::string> m_JumpUrls;
    std::array<int, 2> m_JumpTextIds{209, 210};
    float m_ShowNextLoadingImgTime = 2.0f;
    bool m_IsShowReviewMode = false;

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Task ConnectServerRoutine();
    engine::Task ConnectStepRoutine();
    engine::Task DownloadRoutine();
    // The connect task from its download step on.
    engine::Task DownloadAndLoginRoutine();
    engine::Task ShowLoginRoutine();
    void HideLoadingTexts();
    void ShowReviewModeLayout();
    void SetRootObjsActive(bool active);
    void SetJumpTexts();
    void LoadLoadingImages();
    void ApplyReviewVariant();

    UIResUpdateStateEnum m_CurState = UIResUpdateStateEnum::None;
    std::vector<int> m_LoadingImgOrder;
    int m_FirstLoadingImgIndex = -1;
    std::vector<std::shared_ptr<engine::Sprite>> m_LoadingSprites;
    int m_LoadingImgCursor = 0;
    float m_LastShowImgTime = 0;
    bool m_IsPlayLoadingImg = false;
    int m_JumpButtonType = 0;
    bool isProcessDown_ = false;
};

}  // namespace qv
