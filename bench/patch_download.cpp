// The patch download phase over loopback: 400 bundles of 64 KiB and 16 of 4 MiB from the local
// file server, ten in flight, each checked against the verified list (size and MD5), staged
// (written and flushed) and finally committed, beside a plain libcurl multi transfer of the
// same URLs ten at a time into files written, flushed and renamed the same way (the folder
// flushed after the rename). One run reports both
// rates and their ratio (the client's rate over the plain one).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "launch/LaunchSetup.h"
#include "launch/ResourceUpdateModule.h"
#include "resources/AssetBundleMD5.h"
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
    engine::Runtime::Initialize();
    engine::Debug::SetConsoleEnabled(false);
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
    auto committed = [&] { return fs::exists(cache + "FileList.json") && !fs::exists(cache + "PatchStaging"); };
    double seconds = -1;
    const auto limit = start + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < limit) {
        engine::Runtime::Tick(1.0 / 60.0);
        if (committed()) {
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    for (const auto& name : tree.names) {
        if (name != "Linux" && !fs::exists(cache + name)) seconds = -1;
    }
    qv::ResourceUpdateModuleLink::Set(nullptr);
    engine::Runtime::Shutdown();
    fs::remove_all(data);
    return seconds;
}

// One plain transfer: the body into a temporary file, flushed and renamed, as the client stages.
struct Transfer {
    std::string name;
    fs::path temp, target;
    int fd = -1;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    return ::write(t->fd, data, n) == static_cast<ssize_t>(n) ? n : 0;
}

double RunPlainCurl(int run) {
    const Tree& tree = ServerTree();
    const fs::path out = tree.root / ("curl-" + std::to_string(run));
    fs::create_directories(out);
    const auto start = std::chrono::steady_clock::now();
    CURLM* multi = curl_multi_init();
    std::vector<Transfer> transfers(tree.names.size());
    size_t next = 0, running = 0, failed = 0;
    auto launch = [&] {
        Transfer& t = transfers[next];
        t.name = tree.names[next];
        t.target = out / t.name;
        t.temp = out / (t.name + ".tmp");
        t.fd = ::open(t.temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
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
            if (msg->data.result != CURLE_OK) ++failed;
            ::fsync(t->fd);
            ::close(t->fd);
            fs::rename(t->temp, t->target);
            // The new name is made durable with its folder, as the client's atomic writes do.
            const int dir = ::open(out.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (dir >= 0) {
                ::fsync(dir);
                ::close(dir);
            }
            curl_multi_remove_handle(multi, msg->easy_handle);
            curl_easy_cleanup(msg->easy_handle);
            --running;
        }
        if (running > 0) curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    curl_multi_cleanup(multi);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    fs::remove_all(out);
    return failed ? -1 : seconds;
}

void BM_PatchDownloadPhaseBesidePlainCurl(benchmark::State& state) {
    const double megabytes = static_cast<double>(ServerTree().bytes) / 1e6;
    double client = 0, plain = 0;
    int run = 0;
    for (auto _ : state) {
        const double c = RunClientPhase(run);
        const double p = RunPlainCurl(run);
        ++run;
        if (c < 0 || p < 0) {
            state.SkipWithError("a transfer failed");
            return;
        }
        client += c;
        plain += p;
    }
    state.counters["client_MBps"] = megabytes * run / client;
    state.counters["curl_MBps"] = megabytes * run / plain;
    state.counters["ratio"] = plain / client;
}
BENCHMARK(BM_PatchDownloadPhaseBesidePlainCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Server().Stop();
    std::error_code ec;
    fs::remove_all(ServerTree().root, ec);
    return 0;
}
