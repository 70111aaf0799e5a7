// Slots through which render/ reaches the subsystems above it without including them: the
// player's force number of the battle formation, and the audio manager's listener and sound
// calls. An empty slot falls back to the value noted beside it. Filled by the higher
// subsystems at start-up; emptied by the runtime reset. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>

namespace engine {
class GameObject;
}

namespace qv {

struct RenderLinks {
    static RenderLinks& Get();

    // VantaBattleFormation.PlayerForce; empty: 0 (the touch camera then orbits side 1).
    std::function<int()> playerForce;
    // AudioManager.SetAudioListenerPosCameraModule(x, y, z); empty: nothing.
    std::function<void(float, float, float)> setAudioListenerPos;
    // AudioManager.Play(type, id, position, maxDistance) as a source handle, 0 for none;
    // empty: nothing plays.
    std::function<int32_t(int32_t type, int32_t id, const glm::vec3& position, float maxDistance)> playSound;
    // AudioManager.Stop(source); a handle the manager no longer holds is ignored.
    std::function<void(int32_t source)> stopSound;
    // SceneSchedulerNative.Find(name): an object among the scheduler's loaded scenes; empty:
    // the engine's lookup by name over every loaded scene.
    std::function<engine::GameObject*(const std::string& name)> findSceneObject;
    // DeviceTool.SetResolution(width, height); empty: the screen is set directly (sizes of 1 and
    // more).
    std::function<void(int width, int height)> setResolution;
    // AudioManager.Play(type, id) for a sound nobody stops (a door's sound); empty: nothing.
    std::function<void(int32_t type, int32_t id)> playSoundOnce;
    // AudioManager.SetAudioListenerPos(0, 0, 0), then CameraModuleMode on: a scene hands the
    // listener back to the camera module. Empty: nothing.
    std::function<void()> followCameraModule;
};

}  // namespace qv
