// The patch download phase over loopback: 400 bundles of 64 KiB and 16 of 4 MiB from the local
// file server, ten in flight, each checked against the verified list (size and MD5), staged
// (written and flushed) and finally committed, beside a plain libcurl multi transfer of the
// same URLs ten at a time into files written, flushed and renamed the same way (the folder
// flushed after the rename). The plain transfer flushes off its transfer loop, on as many
// worker threads as the client's background jobs have, so both keep ten transfers moving while
// the disk catches up and both end with every file durable under its name. It runs twice: as
// it is, and with the client's MD5 work (each body hashed as it arrives and compared with the
// list), the fair baseline. The pairs read as the client's speed relative to each.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/PairReport.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "engine/tasks/Background.h"
#include "launch/LaunchSetup.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/AssetBundleMD5.h"
#include "resources/BundleLoadManager.h"
#include "resources/ResourceManager.h"
#include "tools/qvserver/FileServer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kInFlight = 10;

struct Tree {
    fs::path root;
    std::vector<std::string> names;
    int64_t bytes = 0;
};

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The manifest bundle: a zip with the bundle header and the manifest asset naming every bundle.
std::string ManifestBundle(const fs::path& dir, const std::vector<std::string>& names) {
    nlohmann::json manifest = {{"bundles", names},
                               {"variants", nlohmann::json::array()},
                               {"deps", nlohmann::json::object()},
                               {"hash", nlohmann::json::object()}};
    const std::string asset = manifest.dump();
    const std::string header =
        R"({"format":1,"name":"linux","variant":"","streamedScene":false,"assets":[{"name":"AssetBundleManifest","type":"AssetBundleManifest","entry":"assets/0_AssetBundleManifest"}]})";
    const fs::path path = dir / "manifest.zip";
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_file_add(archive, "bundle.json", zip_source_buffer(archive, header.data(), header.size(), 0), 0);
    zip_file_add(archive, "assets/0_AssetBundleManifest", zip_source_buffer(archive, asset.data(), asset.size(), 0), 0);
    zip_close(archive);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

const Tree& ServerTree() {
    static const Tree tree = [] {
        Tree t;
        t.root = fs::temp_directory_path() / ("qv-bench-patch-" + std::to_string(std::random_device{}()));
        const fs::path platform = t.root / "files/g/assets/Linux";
        fs::create_directories(platform);
        std::mt19937_64 rng(7);
        nlohmann::json list = nlohmann::json::object();
        auto add = [&](const std::string& name, const std::string& bytes) {
            WriteBytes(platform / name, bytes);
            const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
            list[name] = {{"name", name}, {"size", bytes.size()}, {"MD5", qv::AssetBundleMD5::Md5Hex(view)}};
            t.names.push_back(name);
            t.bytes += static_cast<int64_t>(bytes.size());
        };
        auto random = [&](size_t size) {
            std::string bytes(size, '\0');
            for (size_t i = 0; i + 8 <= size; i += 8) {
                const uint64_t v = rng();
                std::memcpy(&bytes[i], &v, 8);
            }
            return bytes;
        };
        std::vector<std::string> bundles;
        for (int i = 0; i < 400; ++i) bundles.push_back("small_" + std::to_string(i) + ".vanta3d");
        for (int i = 0; i < 16; ++i) bundles.push_back("large_" + std::to_string(i) + ".vanta3d");
        for (const auto& name : bundles) add(name, random(name.rfind("small", 0) == 0 ? 64 << 10 : 4 << 20));
        add("Linux", ManifestBundle(platform, bundles));
        const std::string text = list.dump();
        WriteBytes(platform / "FileList.json", text);
        const std::span<const uint8_t> view(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        WriteBytes(platform / "FileList.json.md5", qv::AssetBundleMD5::Md5Hex(view));
        fs::create_directories(t.root / "package");
        return t;
    }();
    return tree;
}

qvserver::FileServer& Server() {
    static qvserver::FileServer* server = [] {
        auto* s = new qvserver::FileServer((ServerTree().root / "files").string());
        s->Start();
        return s;
    }();
    return *server;
}

// The client's download phase from a fresh data folder to the commit; seconds, or -1.
double RunClientPhase(int run) {
    const Tree& tree = ServerTree();
    const fs::path data = tree.root / ("data-" + std::to_string(run));
    // The client's timers (the stall check, retry waits, the staged list's pace) run on the
    // system clock: with the runtime's default manual clock every frame would count a sixtieth
    // of a second, and a loop ticking faster than that would see transfers stall that do not.
    engine::Runtime::Initialize({.manualClock = false});
    // QV_BENCH_LOG=1 shows the client's log, to see why a run failed or stalled.
    engine::Debug::SetConsoleEnabled(std::getenv("QV_BENCH_LOG") != nullptr);
    engine::Application::SetPersistentDataPath(data.string());
    engine::Application::SetPackagePath((tree.root / "package").string());
    qv::RegisterLaunchWithFrame();
    qv::ResourceUpdateModule* module = qv::ResourceUpdateModule::Create();
    engine::Runtime::Tick(0);
    module->SetUrl(Server().BaseUrl() + "g/assets");
    module->SetClientVersionType(qv::ClientVersionNewType::ServerNew_DPath);
    const std::string cache = module->DPath_Url_WithPlatformNameWithBackSlant();
    const auto start = std::chrono::steady_clock::now();
    qv::ResourceManager::GetInst()->LoadResource([] {});
    // The bundle system reports ready once the patch is committed (and its preloads, none here,
    // are done): a flag read each frame, where looking at the files would cost the loop two
    // file system calls a frame. The files are checked once the clock has stopped.
    double seconds = -1;
    const auto limit = start + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit) {
        engine::Runtime::Tick(1.0 / 60.0);
        if (qv::BundleLoadManager::IsBundleInitOk()) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    if (!fs::exists(cache + "FileList.json") || fs::exists(cache + "PatchStaging")) seconds = -1;
    for (const auto& name : tree.names) {
        if (name != "Linux" && !fs::exists(cache + name)) seconds = -1;
    }
    qv::ResourceUpdateModuleLink::Set(nullptr);
    engine::Runtime::Shutdown();
    // The files stay until the program ends (see main).
    return seconds;
}

// One plain transfer: the body into a temporary file; once complete it is flushed and renamed,
// as the client stages.
struct Transfer {
    std::string name;
    fs::path temp, target;
    int fd = -1;
    bool writeFailed = false;
    std::unique_ptr<qv::Md5Stream> md5;  // with the MD5 work only
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (::write(t->fd, data, n) != static_cast<ssize_t>(n)) {
        t->writeFailed = true;
        return 0;
    }
    if (t->md5) t->md5->Update(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data), n));
    return n;
}

// The server's list: name -> MD5, for the plain transfer's check.
std::map<std::string, std::string> ListedMd5() {
    std::ifstream in(ServerTree().root / "files/g/assets/Linux/FileList.json");
    const nlohmann::json list = nlohmann::json::parse(in);
    std::map<std::string, std::string> out;
    for (const auto& [name, entry] : list.items()) out[name] = entry["MD5"].get<std::string>();
    return out;
}

// The flush, rename and folder flush of finished transfers, on the same number of threads the
// client's background jobs run on. Finish waits for every queued file and counts the failures.
class SyncWorkers {
public:
    explicit SyncWorkers(fs::path folder) : folder_(std::move(folder)) {
        for (int i = 0; i < engine::Background::MaxWorkers; ++i) threads_.emplace_back([this] { Work(); });
    }
    ~SyncWorkers() { Finish(); }
    void Add(Transfer* t) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(t);
        }
        wake_.notify_one();
    }
    size_t Finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& thread : threads_) thread.join();
        threads_.clear();
        return failed_;
    }

private:
    void Work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            Transfer* t = queue_.front();
            queue_.erase(queue_.begin());
            lock.unlock();
            const bool ok = Store(*t);
            lock.lock();
            if (!ok) ++failed_;
        }
    }
    bool Store(Transfer& t) const {
        bool ok = ::fsync(t.fd) == 0;
        ok = ::close(t.fd) == 0 && ok;
        t.fd = -1;
        ok = ok && ::rename(t.temp.c_str(), t.target.c_str()) == 0;
        // The new name is made durable with its folder, as the client's atomic writes do.
        const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dir >= 0 && ::fsync(dir) == 0;
        if (dir >= 0) ::close(dir);
        return ok;
    }

    const fs::path folder_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Transfer*> queue_;
    std::vector<std::thread> threads_;
    size_t failed_ = 0;
    bool stopping_ = false;
};

// The plain transfer of every file, ten in flight, to the last file durable; seconds, or -1.
// With `md5` each body is hashed as it arrives and must match the list.
double RunPlainCurl(int run, bool md5) {
    const Tree& tree = ServerTree();
    static const std::map<std::string, std::string> listed = ListedMd5();
    // A folder as deep as the client's cache, made the same way just before the transfers: the
    // file system places a new folder's files by where it put the folder, and creating a file
    // costs more in places where many were deleted in the last minutes (other programs, the
    // cleanup of an earlier benchmark run).
    const fs::path out = tree.root / ("curl-" + std::to_string(run)) / "qvprj/assets/Linux/PatchStaging";
    fs::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    CURLM* multi = curl_multi_init();
    std::vector<Transfer> transfers(tree.names.size());
    size_t next = 0, running = 0, failed = 0;
    SyncWorkers syncs(out);
    auto launch = [&] {
        Transfer& t = transfers[next];
        t.name = tree.names[next];
        t.target = out / t.name;
        t.temp = out / (t.name + ".tmp");
        t.fd = ::open(t.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (t.fd < 0) ++failed;
        if (md5) t.md5 = std::make_unique<qv::Md5Stream>();
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, (Server().BaseUrl() + "g/assets/Linux/" + t.name).c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
        curl_multi_add_handle(multi, easy);
        ++next;
        ++running;
    };
    while (next < transfers.size() || running > 0) {
        while (running < kInFlight && next < transfers.size()) launch();
        int still = 0;
        curl_multi_perform(multi, &still);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            long status = 0;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            if (msg->data.result != CURLE_OK || status != 200 || t->writeFailed) ++failed;
            if (t->md5 && t->md5->Hex() != listed.at(t->name)) ++failed;
            curl_multi_remove_handle(multi, msg->easy_handle);
            curl_easy_cleanup(msg->easy_handle);
            --running;
            if (t->fd >= 0) syncs.Add(t);
        }
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    failed += syncs.Finish();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return failed ? -1 : seconds;
}

void Report(benchmark::State& state, int runs) { state.SetBytesProcessed(ServerTree().bytes * runs); }

// Every run of either case, in every repetition, writes into a folder of its own: one left by an
// earlier run would be wiped or written over first.
int NextRun() {
    static int runs = 0;
    return runs++;
}

void BM_PatchDownloadPhase(benchmark::State& state) {
    int run = 0;
    for (auto _ : state) {
        ++run;
        const double seconds = RunClientPhase(NextRun());
        if (seconds < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    Report(state, run);
}
BENCHMARK(BM_PatchDownloadPhase)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void BM_PatchDownloadPlainCurl(benchmark::State& state) {
    const bool md5 = state.range(0) != 0;
    int run = 0;
    for (auto _ : state) {
        ++run;
        const double seconds = RunPlainCurl(NextRun(), md5);
        if (seconds < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    Report(state, run);
}
// Argument 1: with the client's MD5 work (the fair baseline); 0: the transfer alone.
BENCHMARK(BM_PatchDownloadPlainCurl)
    ->ArgName("md5")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The client's download phase keeps at least nine tenths of the speed of the plain transfer
// doing the same MD5 work. Against the transfer alone the figure shows what the check costs.
QV_BENCH_PAIR("BM_PatchDownloadPhase/iterations:1/manual_time",
              "BM_PatchDownloadPlainCurl/md5:1/iterations:1/manual_time", SpeedAtLeast, 0.9);
QV_BENCH_PAIR("BM_PatchDownloadPhase/iterations:1/manual_time",
              "BM_PatchDownloadPlainCurl/md5:0/iterations:1/manual_time", SpeedAtLeast, 0.9);

}  // namespace

// The server's files are made and the server started before the first case, and both go after
// the last, with every run's files: a run's hundreds of files deleted right before the next run
// would make each file that run creates cost a scan past them (the file system skips inodes freed
// moments ago), whichever of the two cases happened to come next.
int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Server();
    const int status = qv::bench::RunWithPairs(argc, argv);
    Server().Stop();
    std::error_code ec;
    fs::remove_all(ServerTree().root, ec);
    curl_global_cleanup();
    return status;
}
