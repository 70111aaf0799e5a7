#include "resources/BundleLoadManager.h"

#include "resources/AssetBundleModule.h"

namespace qv {
namespace {

engine::Task FinishNextFrame(std::function<void()> done) {
    co_await engine::NextFrame{};
    if (done) done();
}

}  // namespace

void BundleLoadManager::ABLoadMgrInit(std::function<void()> done) {
    AssetBundleModule::Create();
    StartCoroutine(FinishNextFrame(std::move(done)));
}

}  // namespace qv
