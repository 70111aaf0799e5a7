/*
 * Fills the device and machine fields during static start-up from fixed graphics defaults and
 * Linux system calls. Reset assigns the same values again, which undoes overrides made in between.
 */
#include "engine/graphics/SystemInfo.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

namespace engine {
namespace {

constexpr GraphicsDeviceType kDevice = GraphicsDeviceType::OpenGLCore;

std::set<RenderTextureFormat> AllFormats() {
    return {RenderTextureFormat::ARGB32, RenderTextureFormat::Depth, RenderTextureFormat::ARGB4444,
            RenderTextureFormat::ARGB1555, RenderTextureFormat::Default};
}

int MachineMemoryMB() {
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    // totalram counts blocks of mem_unit bytes, so the product is taken in 64 bits before
    // dividing: 4194304 blocks of 4096 bytes give 16384 MB. A failed call reports 0.
    return static_cast<int>(static_cast<unsigned long long>(info.totalram) * info.mem_unit / (1024ull * 1024ull));
}

std::string MachineModel() {
    struct utsname name {};
    if (::uname(&name) != 0) return "Linux";
    // The hardware name of the kernel's machine field, such as "x86_64".
    return name.machine;
}

std::string MachineOperatingSystem() {
    struct utsname name {};
    if (::uname(&name) != 0) return "Linux";
    return std::string(name.sysname) + " " + name.release;
}

constexpr const char* kGraphicsDeviceName = "Null Device";

}  // namespace

// These initialisers and Reset have to name the same defaults, or a session after a reset would
// start differently from the first one.
GraphicsDeviceType SystemInfo::graphicsDeviceType = kDevice;
bool SystemInfo::supportsImageEffects = true;
bool SystemInfo::supportsRenderTextures = true;
std::set<RenderTextureFormat> SystemInfo::renderTextureFormats = AllFormats();
int SystemInfo::systemMemorySize = MachineMemoryMB();
std::string SystemInfo::deviceModel = MachineModel();
std::string SystemInfo::graphicsDeviceName = kGraphicsDeviceName;
std::string SystemInfo::operatingSystem = MachineOperatingSystem();

void SystemInfo::Reset() {
    graphicsDeviceType = kDevice;
    supportsImageEffects = true;
    supportsRenderTextures = true;
    renderTextureFormats = AllFormats();
    systemMemorySize = MachineMemoryMB();
    deviceModel = MachineModel();
    graphicsDeviceName = kGraphicsDeviceName;
    operatingSystem = MachineOperatingSystem();
}

}  // namespace engine
