// Bundle hot paths: opening many small bundles and loading one asset from each, and the MD5 of
// a large file (the cache check) beside the system's md5sum on the same file.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/bundles/AssetBundle.h"
#include "engine/runtime/Runtime.h"
#include "resources/AssetBundleMD5.h"

namespace {

namespace fs = std::filesystem;

// The directory is made on the first call and shared by all later ones. The random suffix keeps
// processes running side by side apart, and main removes the directory at the end.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("qv-bench-bundles-" + std::to_string(std::random_device{}()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// A bundle holding one text asset, written with libzip.
void WriteBundle(const fs::path& path, const std::string& name) {
    // The entry path in this header must match the name under which the body is added to the
    // archive below.
    std::string header =
        R"({"format":1,"name":")" + name +
        R"(","variant":"","streamedScene":false,"assets":[{"name":"Item.txt","type":"TextAsset","entry":"assets/0_Item.txt"}]})";
    std::string body = "content of " + name;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // The final 0 tells libzip not to take over the buffer, and it reads the data only in
    // zip_close, so header and body must live until then.
    zip_file_add(archive, "bundle.json", zip_source_buffer(archive, header.data(), header.size(), 0), 0);
    zip_file_add(archive, "assets/0_Item.txt", zip_source_buffer(archive, body.data(), body.size(), 0), 0);
    zip_close(archive);
}

// Written once per process, however often the benchmark function is entered.
const std::vector<fs::path>& SmallBundles() {
    static const std::vector<fs::path> files = [] {
        std::vector<fs::path> out;
        for (int i = 0; i < 1000; ++i) {
            std::string name = "bench_" + std::to_string(i) + ".vanta3d";
            out.push_back(WorkDir() / name);
            WriteBundle(out.back(), name);
        }
        return out;
    }();
    return files;
}

const fs::path& BigFile() {
    static const fs::path path = [] {
        fs::path p = WorkDir() / "big.bin";
        std::ofstream out(p, std::ios::binary);
        std::mt19937 rng(7);
        std::vector<uint32_t> chunk(1 << 18);
        // Each chunk holds 2^18 values of 4 bytes, which is 1 MiB, and is refilled before every
        // write. The stream closes as the lambda returns, so callers get the path of a complete
        // file.
        for (int i = 0; i < 64; ++i) {  // 64 x 1 MiB
            for (auto& v : chunk) v = rng();
            out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size() * 4));
        }
        return p;
    }();
    return path;
}

void BM_OpenThousandBundlesLoadOneAssetEach(benchmark::State& state) {
    engine::Runtime::Initialize();
    const auto& files = SmallBundles();
    for (auto _ : state) {
        // Holds every bundle until the inner loop ends, so all 1000 are open at the same time.
        // Opening, loading and unloading are all timed.
        std::vector<std::shared_ptr<engine::AssetBundle>> open;
        open.reserve(files.size());
        for (const auto& f : files) {
            auto bundle = engine::AssetBundle::LoadFromFile(f.string());
            benchmark::DoNotOptimize(bundle->LoadAsset("item.txt"));
            open.push_back(std::move(bundle));
        }
        for (auto& b : open) b->Unload(true);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
    engine::Runtime::Shutdown();
}
BENCHMARK(BM_OpenThousandBundlesLoadOneAssetEach)->Unit(benchmark::kMillisecond);

void BM_Md5Of64MiBFile(benchmark::State& state) {
    // Fetched before the loop, so creating the file is not timed.
    const std::string path = BigFile().string();
    for (auto _ : state) benchmark::DoNotOptimize(qv::AssetBundleMD5::FileMd5(path));
    // This figure must agree with the size BigFile writes: 64 << 20 is 67,108,864 bytes.
    state.SetBytesProcessed(state.iterations() * (64ll << 20));
}
BENCHMARK(BM_Md5Of64MiBFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file through the system tool, process start included (a few milliseconds).
void BM_Md5sumOf64MiBFile(benchmark::State& state) {
    // The quotes keep a temp path with spaces in one piece, and dropping the output leaves only
    // the exit status to check.
    const std::string command = "md5sum '" + BigFile().string() + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("md5sum failed");
    }
    state.SetBytesProcessed(state.iterations() * (64ll << 20));
}
// The hashing runs in a child process, whose work does not show in this process's CPU time, so
// wall time is what counts. The in-process case uses it too, to keep the two comparable.
BENCHMARK(BM_Md5sumOf64MiBFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Written out instead of BENCHMARK_MAIN so that the work directory can be removed after the last
// benchmark. The error_code overload keeps a failed removal from throwing.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(WorkDir(), ec);
    return 0;
}
