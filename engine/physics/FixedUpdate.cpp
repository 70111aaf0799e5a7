/*
 * Holds hooks by id and runs them before the rigid bodies move, once per fixed step of the frame.
 * Ids only grow between resets, so the map's key order is the order of adding.
 */
#include "engine/physics/FixedUpdate.h"

#include <exception>
#include <map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

struct State {
    std::map<int, std::function<void()>> hooks;
    int next = 1;
};

State& S() {
    // Never deleted, so a Remove during program exit still finds the map.
    static auto* state = new State();
    return *state;
}

}  // namespace

int FixedUpdate::Add(std::function<void()> hook) {
    int id = S().next++;
    S().hooks.emplace(id, std::move(hook));
    return id;
}

void FixedUpdate::Remove(int id) { S().hooks.erase(id); }

void FixedUpdate::Step() {
    // Copy: a hook may add or remove hooks (a body spawning or destroying another).
    std::vector<std::pair<int, std::function<void()>>> run(S().hooks.begin(), S().hooks.end());
    for (auto& [id, hook] : run) {
        // An earlier hook in this step may have removed this one, so the copy must not run. Hooks
        // added during the step wait for the next.
        if (!S().hooks.count(id)) continue;
        try {
            hook();
        } catch (const std::exception& e) {
            Debug::LogException(e);
        }
    }
    Rigidbody::StepAll(Time::fixedDeltaTime);
}

void FixedUpdate::RunFrame() {
    for (int i = 0; i < Time::fixedStepsThisFrame; ++i) Step();
}

void FixedUpdate::Reset() {
    S().hooks.clear();
    // Ids start again at 1, so an id from before the reset must not be passed to Remove
    // afterwards.
    S().next = 1;
}

}  // namespace engine
