// The start-up driver of the bundle system, on the persistent object "_BundleLoadManager" (or
// the object the frame registered it on as "BundleManager"). Its one cooperative start-up task
// chooses where bundles come from, has the update module check the file list, initialises the
// bundle manager and waits for its manifest, lets the update module compare the local files,
// downloads the patch bundles (at most m_MaxDownloadNum transfers at a time) with progress and
// speed on the update panel, preloads the resident bundles and reports that the system is ready.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "frame/Base.h"

namespace qv {

struct PatchDownloadRecord {
    std::string ABName;
    bool IsLuaFile = false;
    float StartTime = 0;
};

class BundleLoadManager : public Manager {
public:
    std::string TypeName() const override { return "BundleLoadManager"; }

    static BundleLoadManager* GetInst(engine::GameObject* host = nullptr);

    // Starts the start-up task; `done` runs once the resident bundles are loaded.
    void ABLoadMgrInit(std::function<void()> done);
    void ResetDownload();
    void SetABNameAndDownLoadTime(const std::string& name, float seconds) { DownloadTimes[name] = seconds; }

    static float LoadedProcess();
    static const std::vector<std::string>* PatchABPaths();
    static bool IsBundleInitOk();
    static void UpdateLoadedProcess();
    static bool CheckIsDownloadPatchABFile(const std::string& name);
    static int32_t PatchCount();
    static int32_t FinishedPatchCount();
    static const std::vector<PatchDownloadRecord>& DownloadingList();

    static std::string FullABNameToShortABName(const std::string& path);
    static std::string FullAssetNameToShortAssetName(const std::string& path);
    static engine::GameObject* InstantiateObject(const std::shared_ptr<engine::Template>& prefab,
                                                 const std::string& name, engine::Transform* parent);

    // The panel texts of one display, for a given speed in bytes per second and byte counts.
    static std::string SpeedText(float bytesPerSecond);
    static std::string ProgressText(int64_t shown, int64_t total);

    int32_t m_MaxDownloadNum = 10;
    // Downloads begun and not finished, transfers and the files still checked and flushed after
    // them: the disk may lag the network by this many files, no more.
    int32_t m_MaxPendingNum = 40;
    int64_t DisplayedBytes() const { return m_DisplayedBytes; }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Task StartUp(std::function<void()> done);
    engine::Task DownloadPatchBundles();
    void PreparePatchList();
    bool CheckNeedDownLoadPatchAB(const std::string& name);
    void UpdateDownloadProgress();
    void SetPanelText(int id);

    std::map<std::string, float> DownloadTimes;
    float LastSampleTime = 0;
    int64_t FinishedBytes = 0;
    int64_t SampleFinishedBytes = 0;
    int64_t SampleProgressBytes = 0;
    int64_t m_DisplayedBytes = 0;
    std::map<std::string, int64_t> PartialBytes;
    bool IsDownloading = false;
    bool preloadOK = false;
};

}  // namespace qv
