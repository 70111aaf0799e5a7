// The application's constant tables: file names and stored-settings keys (AppConst), the
// names of the facade's messages (NotiConst) and of its managers (ManagerName).
// The static values of AppConst are main-thread only; the constants may be read anywhere.
#pragma once

#include <string>

namespace qv {

struct AppConst {
    static constexpr bool DebugMode = false;
    static constexpr bool LuaByteMode = true;
    static constexpr bool LuaBundleMode = true;
    static bool SceneBundleMode;
    static constexpr int TimerInterval = 1;
    static constexpr const char* AppName = "QVPrj";
    static constexpr const char* LuaTempDir = "Lua/";
    static constexpr const char* AppPrefix = "QVPrj_";
    static constexpr const char* ExtName = ".vanta3d";
    static constexpr const char* AssetDir = "StreamingAssets";
    static constexpr const char* WebUrl = "http://localhost:6688/";
    static constexpr const char* ABZipFileName = "/ABFiles.zip";
    static constexpr const char* ClientVersionName = "/client.json";
    static constexpr const char* FilesSizeName = "FileList.json";
    static constexpr const char* FilesTextVerifyName = "FileList_verify.json";
    static constexpr const char* FilesMD5Name = "FileList.json.md5";
    static constexpr const char* VersionCodeOrBuildNumber = "VersionCodeOrBuildNumber";
    static constexpr const char* NewSetupCheckStringKeyStr = "NewSetupCheckStringKeyStr";
    static constexpr const char* ZipInfoFileName = "/zipinfo.txt";
    static constexpr const char* IsMiniClient = "ThisisMiniClient";
    static constexpr const char* DecryptKey = "decrypt_to_dpath_finish";
    static constexpr const char* ExtraFileName = "extra.json";
    static constexpr const char* LocalServerJsonZipFileName = "serverjson.zip";
    static constexpr const char* FileServerUrlKey = "FileServerUrl";
    static constexpr const char* Sdkid = "SdkId";
    static std::string PkgCustomCfgFileName;
    static std::string FileServerUrlFileName;
    static std::string SdkIdFileName;
    static constexpr const char* BuildSettingPath = "/../pkgCustomCfg/BuildSetting.json";
    static std::string UserId;
    static int SocketPort;
    static std::string SocketAddress;
    static constexpr int Online = 1;
    static constexpr int Offline = 2;

    // The engine's application data path + "/ScriptFramework".
    static std::string FrameworkRoot();
    // Puts the static values back to their first values (runtime reset).
    static void ResetStatics();
};

struct NotiConst {
    static constexpr const char* START_UP = "StartUp";
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};

// Nothing is registered under Network, ObjectPool or SceneLoad.
struct ManagerName {
    static constexpr const char* Lua = "LuaManager";
    static constexpr const char* Game = "GameManager";
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Panel = "PanelManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* Resource = "ResourceManager";
    static constexpr const char* Thread = "ThreadManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
    static constexpr const char* UserInput = "UserInput";
    static constexpr const char* SceneLoad = "SceneLoadManager";
    static constexpr const char* PushMgr = "PushMgr";
    static constexpr const char* AudioMgr = "AudioMgr";
    static constexpr const char* BundleManager = "BundleManager";
    static constexpr const char* LoginManager = "LoginManager";
    static constexpr const char* SceneScheduler = "SceneScheduler";
    static constexpr const char* DownloadManager = "DownloadManager";
};

}  // namespace qv
