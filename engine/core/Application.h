// The application as the engine presents it: platform, data folders, lifecycle notices and
// quit. Main thread only.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/SystemLanguage.h"

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

class Application {
public:
    static RuntimePlatform platform;
    static bool isEditor;        // always false: the runtime is a player
    static bool isMobilePlatform();
    static bool isPlaying;
    static bool isFocused;
    static std::string version;
    static std::string identifier;
    static std::string productName;
    static int targetFrameRate;
    static bool runInBackground;
    // Whether this is a development build: true unless compiled with NDEBUG; tests set it.
    static bool isDebugBuild;
    // The device language, read from the locale environment at start and at every reset; tests
    // set it.
    static SystemLanguage systemLanguage;

    // The package (read-only content shipped with the application).
    static const std::string& dataPath();
    static const std::string& streamingAssetsPath();
    // The writable data folder.
    static const std::string& persistentDataPath();
    static const std::string& temporaryCachePath();

    // Sets the folders; created if missing (persistent and temporary ones).
    static void SetPackagePath(const std::string& path);
    static void SetPersistentDataPath(const std::string& path);

    // Lifecycle notices, raised by the executable or by tests; forwarded to every
    // active component in the next safe point of the current frame (immediately).
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    // Asks the runtime to end after the current frame; OnApplicationQuit runs first.
    // Opens the URL with the platform's link opener (the system browser). Headless there is
    // none: the URL is logged and kept in openedURLs.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();

    static void Quit(int exitCode = 0);
    static bool quitRequested();
    static int exitCode();

    static void Reset();
};

class Screen {
public:
    static int width;
    static int height;
    static float dpi;
    static bool fullScreen;
    static int sleepTimeout;   // SleepTimeout values: NeverSleep -1, SystemSetting -2

    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;

    static void SetResolution(int w, int h, bool fullscreen);
    static void Reset();
};

class QualitySettings {
public:
    static int vSyncCount;
    static int antiAliasing;
    static int qualityLevel;
    static float lodBias;
    static int pixelLightCount;
    // Mipmap levels dropped from every texture: 0 full size, 1 half, 2 quarter.
    static int masterTextureLimit;
    static void Reset();
};

// Seedable random numbers with the engine's ranges: Range(int,int) excludes max, Range(float,float) includes it.
class Random {
public:
    static void InitState(unsigned seed);
    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
    // Uniform over the volume of the unit ball and the area of the unit disc.
    static glm::vec3 insideUnitSphere();
    // Uniform over the surface of the unit ball: a vector of length 1.
    static glm::vec3 onUnitSphere();
    static glm::vec2 insideUnitCircle();
};

}  // namespace engine
