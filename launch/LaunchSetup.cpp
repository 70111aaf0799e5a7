/*
 * Fills the link tables through which the bundle system, the frame, the launch chain and the debug
 * settings reach the launcher, and registers its manager and components by name. Nothing is
 * fetched or checked here: the stored functions run later, when their callers need them. Those
 * that depend on the launch manager, the update module or another link look it up at call time, so
 * they work with the object that exists at that moment.
 */
#include "launch/LaunchSetup.h"

#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Debug.h"
#include "foundation/DebugConfig.h"
#include "frame/AppConst.h"
#include "frame/FrameLinks.h"
#include "frame/FrameRegistry.h"
#include "launch/DownloadManager.h"
#include "launch/HttpDownloader.h"
#include "launch/LaunchManager.h"
#include "launch/ResourceUpdateModule.h"
#include "launch/UI_ResUpdate_Panel_Update.h"

namespace qv {

void RegisterLaunchWithFrame() {
    HttpDownloaderLink::SetFactory([](std::vector<std::string> urls, uint64_t maxBodyBytes) {
        return std::make_shared<HttpDownloader>(std::move(urls), maxBodyBytes);
    });

    FrameRegistry::RegisterManager<DownloadManager>(ManagerName::DownloadManager);
    engine::ComponentRegistry::Register<UI_ResUpdate_Panel_Update>("UI_ResUpdate_Panel_Update");

    FrameLinks& links = FrameLinks::Get();
    links.checkAppState = [](std::function<void()> done) {
        return LaunchManager::Instance().CheckAppState(std::move(done));
    };
    links.checkFunctionState = [](std::string name, std::function<void(bool)> done) {
        return LaunchManager::Instance().CheckFunctionState(std::move(name), std::move(done));
    };
    // The update module's iOS special-package mode silences the waiting panel at the script
    // game's start.
    links.isReviewMode = [] {
        IResourceUpdateModule* update = ResourceUpdateModuleLink::GetInst();
        return update && update->IsIOSSPMode();
    };
    engine::ComponentRegistry::Register<ResourceUpdateModule>("ResourceUpdateModule");

    LaunchManager::Instance().links.reviewAnswer = []() -> std::optional<bool> {
        auto& answer = FrameLinks::Get().sdkReviewAnswer;
        // A missing SDK hook counts as a definite no; a present one may also return an empty
        // optional, which is passed on unchanged.
        return answer ? answer() : std::optional<bool>(false);
    };
    DebugConfig::Links& debug = DebugConfig::links();
    debug.setIOSSPMode = [] {
        // Review mode turns off the patch check and analytics: a server-side switch worth a trace.
        const auto& group = LaunchManager::Instance().currentGroup;
        engine::Debug::LogWarning("[LaunchManager]debug.json switches review mode on for group " +
                                  (group ? group->group : std::string("(none)")));
        // The flag belongs to the session, not to a module, so it can be set before a module
        // exists.
        ResourceUpdateModule::SetIOSSPMode(true);
    };
    debug.playLoadingImages = [](int32_t type, const std::string& url1, const std::string& url2, int32_t seconds) {
        ResourceUpdateModule* update = ResourceUpdateModule::GetInst();
        if (!update) return;
        // The pictures and their duration are handed over before playback is started.
        update->SetLoadingImageState(type, url1, url2, seconds);
        update->StartPlayLoadingImage(false);
    };
}

}  // namespace qv
