// The bundle reader on raw bytes, as a download or a damaged cache file hands them over.
// Properties: a refused bundle is a null result (never an exception or a crash); an accepted
// one passes CheckOpenBundle.
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "fuzz/BundleChecks.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qvfuzz::EnsureEngine();
    auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size));
    if (bundle) qvfuzz::CheckOpenBundle(bundle);
    return 0;
}
