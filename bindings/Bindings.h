// The Lua binding classes: one registration unit per exposed native class (the files named
// after the class + "Wrap"). RegisterBindings adds them all to the binder, so every script
// state that LuaManager starts has them; call it once at start-up (the executable, tests).
// RegisterBindings also installs the synced records' hooks into the scripts. Main thread only.
#pragma once

struct lua_State;

namespace qv {

void RegisterBindings();

// The units, for tests that bind into a bare state.
void BindDebug(lua_State* L);
void BindValueTypes(lua_State* L);
void BindGameObject(lua_State* L);
void BindTransform(lua_State* L);
void BindUtil(lua_State* L);
void BindLuaManager(lua_State* L);
void BindAppConst(lua_State* L);
void BindGameManager(lua_State* L);
void BindThreadManager(lua_State* L);
void BindClient(lua_State* L);
void BindDebugConfig(lua_State* L);
void BindDESHelper(lua_State* L);
void BindPlayerPrefsX(lua_State* L);
void BindDailyFlag(lua_State* L);
void BindServerTime(lua_State* L);
void BindResourceManager(lua_State* L);
void BindPoolCtrl(lua_State* L);
void BindFileCacheManager(lua_State* L);
void BindLuaPlayer(lua_State* L);
void BindLuaBehaviour(lua_State* L);
void BindDelayLuaFun(lua_State* L);
void BindLanguages(lua_State* L);
void BindLuaHelper(lua_State* L);
void BindDownloadManager(lua_State* L);
void BindPanelManager(lua_State* L);
void BindTweenAdditions(lua_State* L);
void BindSceneSchedulerNative(lua_State* L);
void BindLongPressEventTrigger(lua_State* L);
void BindGestraForLua(lua_State* L);
void BindQuorvelRotateController(lua_State* L);
void BindAnimationCurveHelper(lua_State* L);
void BindEmojiText(lua_State* L);
void BindTextPic(lua_State* L);
void BindCaretPosRecorder(lua_State* L);
void BindCountDownTimer(lua_State* L);
void BindUICharLimit(lua_State* L);
void BindAudioManager(lua_State* L);
void BindUIWarpContent(lua_State* L);
void BindReScrollRect(lua_State* L);
void BindPrefabHelper(lua_State* L);
void BindUIScreenAdapter(lua_State* L);
void BindSmoothTranslateSortObj(lua_State* L);
void BindCameraModule(lua_State* L);
void BindLerpMoveCamera(lua_State* L);
void BindCameraPreview(lua_State* L);
void BindHeadLookCameraConfig(lua_State* L);
void BindMapCameraCtrl(lua_State* L);
void BindUIDiffSizeWarpContent(lua_State* L);
void BindLoginManager(lua_State* L);
void BindDeviceTool(lua_State* L);
void BindDiagnosticsTools(lua_State* L);
void BindDiagnosticsScenes(lua_State* L);
void BindSDKPushXG(lua_State* L);
void BindActors(lua_State* L);
void BindPreviews(lua_State* L);
void BindSceneDollBase(lua_State* L);
void BindPageScrollTool(lua_State* L);
void BindFriendChatTools(lua_State* L);
void BindScrollViewLayout(lua_State* L);
void BindUIRingWrapContent(lua_State* L);
void BindUITools(lua_State* L);
void BindShadowProjector(lua_State* L);
void BindRTCameraCtrl(lua_State* L);
void BindDelayTimeRemove(lua_State* L);
void BindDynamicResolution(lua_State* L);
void BindMaterialTool(lua_State* L);
void BindUI_SwitchScreen_Update(lua_State* L);
void BindBlurShotManager(lua_State* L);
void BindDialogue(lua_State* L);
void BindDramaWordPlay(lua_State* L);
void BindBattleTexts(lua_State* L);
void BindTutorial(lua_State* L);
void BindEffectPlayer(lua_State* L);
void BindUIImageText(lua_State* L);
void BindUIGroupWarpContent(lua_State* L);
void BindUI_ScrollerCtrl(lua_State* L);
void BindEnhancedScrollView2D(lua_State* L);
void BindText(lua_State* L);
void BindEnhancedScrollView(lua_State* L);
void BindMapWalkTool(lua_State* L);
void BindIsleOfConquest(lua_State* L);
void BindMapScenes(lua_State* L);
void BindAdventureLevel(lua_State* L);

void BindSceneControllers(lua_State* L);
// Sets the player, guild and script-call hooks of the synced records to the script functions
// of the running script host (and the SDK manager's value report).
void InstallRecordHooks();

void BindVantaBattleEngine(lua_State* L);
void BindVantaCmtCommands(lua_State* L);
void BindUIDragCtrl(lua_State* L);
void BindDropDownHelper(lua_State* L);
void BindPointerHandlers(lua_State* L);
void BindTimedDisplays(lua_State* L);
void BindBubbleInfo(lua_State* L);
void BindUIIsleCtrl(lua_State* L);

}  // namespace qv
