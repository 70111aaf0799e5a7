/*
 * Holds the process-wide state of the running program: folders, platform flags, the quit request,
 * screen and quality settings, and random numbers. Most setters only store a value for others to
 * read; pause and focus changes are also passed on to Lifecycle. The Random functions draw from
 * one shared generator, so each draw changes what later calls return. The Reset functions restore
 * starting values, but leave the folders and the generator as they are.
 */
#include "engine/core/Application.h"

#include <filesystem>
#include <random>

#include "engine/core/Debug.h"
#include "engine/core/Lifecycle.h"

namespace engine {
namespace {

struct Paths {
    std::string package = ".";
    std::string persistent = "./persistent";
    std::string temporary = "./persistent/tmp";
};

// Allocated once and never freed, so the paths stay valid even while other static objects are
// being destroyed at exit.
Paths& P() {
    static auto* paths = new Paths();
    return *paths;
}

bool g_quit = false;
int g_exitCode = 0;

// Uses the error_code form, so a failure is logged and not thrown. A folder that already exists is
// no error.
void MakeDirs(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) Debug::LogError("[Application] can't create folder '" + path + "': " + ec.message());
}

// The fixed seed makes each run produce the same sequence for the same calls until InitState
// reseeds it.
std::mt19937& Rng() {
    static std::mt19937 rng(12345u);
    return rng;
}

}  // namespace

RuntimePlatform Application::platform = RuntimePlatform::LinuxPlayer;
bool Application::isEditor = false;
bool Application::isPlaying = true;
bool Application::isFocused = true;
std::string Application::version = "1.0.0";
std::string Application::identifier = "com.qv.client";
std::string Application::productName = "qvclient";
int Application::targetFrameRate = 60;
bool Application::runInBackground = true;
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif
// Writable at run time; the constant is kept apart so that Reset can restore the build's own
// value.
bool Application::isDebugBuild = kDebugBuild;
SystemLanguage Application::systemLanguage = SystemLanguageFromEnvironment();

bool Application::isMobilePlatform() {
    return platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer;
}

const std::string& Application::dataPath() { return P().package; }
const std::string& Application::streamingAssetsPath() { return P().package; }
const std::string& Application::persistentDataPath() { return P().persistent; }
const std::string& Application::temporaryCachePath() { return P().temporary; }

void Application::SetPackagePath(const std::string& path) { P().package = path; }

// The temporary folder follows the persistent one: "/data" gives "/data/tmp". Both are created at
// once, whereas SetPackagePath creates nothing.
void Application::SetPersistentDataPath(const std::string& path) {
    P().persistent = path;
    P().temporary = path + "/tmp";
    MakeDirs(P().persistent);
    MakeDirs(P().temporary);
}

void Application::NotifyPause(bool paused) { Lifecycle::BroadcastPause(paused); }

void Application::NotifyFocus(bool focused) {
    // Stored before the broadcast, so handlers that read isFocused see the new state.
    isFocused = focused;
    Lifecycle::BroadcastFocus(focused);
}

// Only records the request and returns; the code after the call still runs. A second call replaces
// the exit code.
void Application::Quit(int code) {
    g_quit = true;
    g_exitCode = code;
}
bool Application::quitRequested() { return g_quit; }
int Application::exitCode() { return g_exitCode; }

namespace {
std::vector<std::string>& OpenedURLs() {
    static auto* urls = new std::vector<std::string>();
    return *urls;
}
}  // namespace

void Application::OpenURL(const std::string& url) {
    Debug::Log("[Application] OpenURL " + url);
    OpenedURLs().push_back(url);
}

// Refers to the live list, which grows with OpenURL and is emptied by Reset; copy it to keep the
// contents.
const std::vector<std::string>& Application::openedURLs() { return OpenedURLs(); }

// isEditor, runInBackground, version and the product names keep their current values. The values
// here repeat the initialisers above, so change both together.
void Application::Reset() {
    OpenedURLs().clear();
    platform = RuntimePlatform::LinuxPlayer;
    isPlaying = true;
    isFocused = true;
    targetFrameRate = 60;
    isDebugBuild = kDebugBuild;
    systemLanguage = SystemLanguageFromEnvironment();
    g_quit = false;
    g_exitCode = 0;
}

int Screen::width = 1280;
int Screen::height = 720;
float Screen::dpi = 160;
bool Screen::fullScreen = true;
int Screen::sleepTimeout = Screen::SystemSetting;

void Screen::SetResolution(int w, int h, bool fullscreen) {
    // A refused size leaves width, height and fullScreen all unchanged.
    if (w <= 0 || h <= 0) {
        Debug::LogError("[Screen] SetResolution needs a positive size");
        return;
    }
    width = w;
    height = h;
    fullScreen = fullscreen;
}

void Screen::Reset() {
    width = 1280;
    height = 720;
    dpi = 160;
    fullScreen = true;
    sleepTimeout = SystemSetting;
}

int QualitySettings::vSyncCount = 0;
int QualitySettings::antiAliasing = 0;
int QualitySettings::qualityLevel = 2;
float QualitySettings::lodBias = 1;
int QualitySettings::pixelLightCount = 1;
int QualitySettings::masterTextureLimit = 0;

void QualitySettings::Reset() {
    vSyncCount = 0;
    antiAliasing = 0;
    qualityLevel = 2;
    lodBias = 1;
    pixelLightCount = 1;
    masterTextureLimit = 0;
}

void Random::InitState(unsigned seed) { Rng().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    // The distribution needs min <= max, so an empty or reversed range gives the minimum: Range(5,
    // 5) is 5, while Range(0, 3) gives 0, 1 or 2. Returning early also keeps maxExclusive - 1 from
    // overflowing.
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Rng());
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    float t = std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng());
    return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Rng()); }

glm::vec3 Random::onUnitSphere() {
    // A point of the ball away from the centre, pushed out to the surface, keeps the direction
    // uniform; points too near the centre to normalise well are drawn again.
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float length = glm::length(p);
        if (length > 1e-4f) return p / length;
    }
}

glm::vec3 Random::insideUnitSphere() {
    // Rejection from the cube keeps the distribution uniform without trigonometry.
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (;;) {
        // C++ leaves the order of these three draws open, so the same seed may give different
        // points under different compilers. About 52% of points fall inside the ball, so the
        // number of draws per call varies.
        glm::vec3 p(d(Rng()), d(Rng()), d(Rng()));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 Random::insideUnitCircle() {
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    for (;;) {
        glm::vec2 p(d(Rng()), d(Rng()));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
