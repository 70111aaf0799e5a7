/*
 * Gathers the bind functions of the program into one ordered list for LuaBinder, then installs the
 * record hooks. Each entry pairs a name with a function that takes a lua_State and registers one
 * class or a group of related ones. The order of the list matters, because a class can name as its
 * base only what an earlier entry has registered. No Lua state is touched here directly; LuaBinder
 * receives the functions themselves.
 */
#include "bindings/Bindings.h"

#include "engine/lua/LuaBinder.h"

namespace qv {

// To add a class, declare its bind function in Bindings.h and add an entry after those of its
// bases. The entry name need not match the function or the classes behind it.
void RegisterBindings() {
    using engine::lua::LuaBinder;
    // Bases before the classes that inherit from them.
    LuaBinder::Add("Debug", BindDebug);
    LuaBinder::Add("ValueTypes", BindValueTypes);
    LuaBinder::Add("GameObject", BindGameObject);
    LuaBinder::Add("Transform", BindTransform);
    LuaBinder::Add("Util", BindUtil);
    LuaBinder::Add("LuaManager", BindLuaManager);
    LuaBinder::Add("AppConst", BindAppConst);
    LuaBinder::Add("GameManager", BindGameManager);
    LuaBinder::Add("ThreadManager", BindThreadManager);
    LuaBinder::Add("Client", BindClient);
    LuaBinder::Add("DebugConfig", BindDebugConfig);
    LuaBinder::Add("DESHelper", BindDESHelper);
    LuaBinder::Add("PlayerPrefsX", BindPlayerPrefsX);
    LuaBinder::Add("DailyFlag", BindDailyFlag);
    LuaBinder::Add("ServerTime", BindServerTime);
    LuaBinder::Add("ResourceManager", BindResourceManager);
    // Has to stay ahead of BattleTexts, whose BattleTextPoolCtrl derives from PoolCtrl.
    LuaBinder::Add("PoolCtrl", BindPoolCtrl);
    LuaBinder::Add("FileCacheManager", BindFileCacheManager);
    LuaBinder::Add("LuaPlayer", BindLuaPlayer);
    LuaBinder::Add("LuaBehaviour", BindLuaBehaviour);
    LuaBinder::Add("DelayLuaFun", BindDelayLuaFun);
    LuaBinder::Add("LanguageMgr", BindLanguages);
    LuaBinder::Add("LuaHelper", BindLuaHelper);
    LuaBinder::Add("DownloadManager", BindDownloadManager);
    LuaBinder::Add("PanelManager", BindPanelManager);
    LuaBinder::Add("TweenAdditions", BindTweenAdditions);
    LuaBinder::Add("SceneSchedulerNative", BindSceneSchedulerNative);
    LuaBinder::Add("LongPressEventTrigger", BindLongPressEventTrigger);
    LuaBinder::Add("GestraForLua", BindGestraForLua);
    LuaBinder::Add("QuorvelRotateController", BindQuorvelRotateController);
    // Registers AnimationCurve as well, ahead of the helper whose positionCurve property passes
    // curves to and from scripts.
    LuaBinder::Add("AnimationCurveHelper", BindAnimationCurveHelper);
    LuaBinder::Add("EmojiText", BindEmojiText);
    LuaBinder::Add("TextPic", BindTextPic);
    LuaBinder::Add("CaretPosRecorder", BindCaretPosRecorder);
    LuaBinder::Add("CountDownTimer", BindCountDownTimer);
    LuaBinder::Add("UICharLimit", BindUICharLimit);
    // Also registers the SoundType enum and the play handle, which scripts know as AudioSource.
    LuaBinder::Add("AudioManager", BindAudioManager);
    LuaBinder::Add("UIWarpContent", BindUIWarpContent);
    LuaBinder::Add("ReScrollRect", BindReScrollRect);
    LuaBinder::Add("PrefabHelper", BindPrefabHelper);
    LuaBinder::Add("SmoothTranslateSortObj", BindSmoothTranslateSortObj);
    LuaBinder::Add("CameraModule", BindCameraModule);
    LuaBinder::Add("LerpMoveCamera", BindLerpMoveCamera);
    LuaBinder::Add("CameraPreview", BindCameraPreview);
    LuaBinder::Add("HeadLookCameraConfig", BindHeadLookCameraConfig);
    LuaBinder::Add("MapCameraCtrl", BindMapCameraCtrl);
    LuaBinder::Add("UIDiffSizeWarpContent", BindUIDiffSizeWarpContent);
    LuaBinder::Add("LoginManager", BindLoginManager);
    LuaBinder::Add("DeviceTool", BindDeviceTool);
    LuaBinder::Add("SDKPushXG", BindSDKPushXG);
    LuaBinder::Add("Actors", BindActors);
    LuaBinder::Add("Previews", BindPreviews);
    // Has to stay ahead of AdventureLevelCtrl further down, which names SceneDollBase as its base.
    LuaBinder::Add("SceneDollBase", BindSceneDollBase);
    LuaBinder::Add("PageScrollTool", BindPageScrollTool);
    LuaBinder::Add("FriendChatTools", BindFriendChatTools);
    LuaBinder::Add("ScrollViewLayout", BindScrollViewLayout);
    LuaBinder::Add("UIRingWrapContent", BindUIRingWrapContent);
    LuaBinder::Add("UITools", BindUITools);
    // The entry name and the function name differ here, as they do for LanguageMgr and TestBattle,
    // so search for both when looking for a binding.
    LuaBinder::Add("FTPTool", BindDiagnosticsTools);
    LuaBinder::Add("UIScreenAdapter", BindUIScreenAdapter);
    LuaBinder::Add("ShadowProjector", BindShadowProjector);
    LuaBinder::Add("RTCameraCtrl", BindRTCameraCtrl);
    LuaBinder::Add("DelayTimeRemove", BindDelayTimeRemove);
    LuaBinder::Add("DynamicResolution", BindDynamicResolution);
    LuaBinder::Add("MaterialTool", BindMaterialTool);
    LuaBinder::Add("UI_SwitchScreen_Update", BindUI_SwitchScreen_Update);
    LuaBinder::Add("BlurShotManager", BindBlurShotManager);
    LuaBinder::Add("SceneControllers", BindSceneControllers);
    LuaBinder::Add("Dialogue", BindDialogue);
    LuaBinder::Add("DramaWordPlay", BindDramaWordPlay);
    LuaBinder::Add("BattleTexts", BindBattleTexts);
    LuaBinder::Add("Tutorial", BindTutorial);
    LuaBinder::Add("VantaBattleEngine", BindVantaBattleEngine);
    LuaBinder::Add("EffectPlayer", BindEffectPlayer);
    LuaBinder::Add("UIImageText", BindUIImageText);
    LuaBinder::Add("UIGroupWarpContent", BindUIGroupWarpContent);
    LuaBinder::Add("UI_ScrollerCtrl", BindUI_ScrollerCtrl);
    LuaBinder::Add("EnhancedScrollView2D", BindEnhancedScrollView2D);
    LuaBinder::Add("Text", BindText);
    LuaBinder::Add("EnhancedScrollView", BindEnhancedScrollView);
    LuaBinder::Add("VantaCmtCommands", BindVantaCmtCommands);
    LuaBinder::Add("TestBattle", BindDiagnosticsScenes);
    LuaBinder::Add("MapWalkTool", BindMapWalkTool);
    LuaBinder::Add("IsleOfConquestSceneControl", BindIsleOfConquest);
    LuaBinder::Add("MapScenes", BindMapScenes);
    // Relies on the SceneDollBase entry above, so it cannot move ahead of it.
    LuaBinder::Add("AdventureLevelCtrl", BindAdventureLevel);
    LuaBinder::Add("UIDragCtrl", BindUIDragCtrl);
    LuaBinder::Add("DropDownHelper", BindDropDownHelper);
    LuaBinder::Add("PointerHandlers", BindPointerHandlers);
    LuaBinder::Add("TimedDisplays", BindTimedDisplays);
    LuaBinder::Add("BubbleInfo", BindBubbleInfo);
    LuaBinder::Add("UIIsleCtrl", BindUIIsleCtrl);
    // A direct call and not an entry, so it runs within RegisterBindings itself, after the whole
    // list has been handed over.
    InstallRecordHooks();
}

}  // namespace qv
