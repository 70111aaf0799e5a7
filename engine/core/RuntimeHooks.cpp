/*
 * Keeps one process-wide registry of frame hooks and reset handlers, reached by every method
 * through S(). Adding returns an id, and Run picks out the hooks of the phase it is given. Clear
 * drops the hooks alone: reset handlers and the id counter last for the whole process.
 */
#include "engine/core/RuntimeHooks.h"

#include <map>
#include <vector>

namespace engine {
namespace {

struct Hook {
    FramePhase phase;
    std::function<void()> fn;
};

struct State {
    bool initialized = false;
    // Keyed by ids that only rise, so walking the map gives the order of adding.
    std::map<int, Hook> hooks;
    int nextHook = 1;
    std::vector<std::function<void()>> resetHandlers;
};

State& S() {
    static auto* state = new State();
    return *state;
}

}  // namespace

bool RuntimeHooks::IsInitialized() { return S().initialized; }

int RuntimeHooks::AddHook(FramePhase phase, std::function<void()> hook) {
    int id = S().nextHook++;
    S().hooks.emplace(id, Hook{phase, std::move(hook)});
    return id;
}

void RuntimeHooks::RemoveHook(int id) { S().hooks.erase(id); }

void RuntimeHooks::AddResetHandler(std::function<void()> handler) { S().resetHandlers.push_back(std::move(handler)); }

void RuntimeHooks::Run(FramePhase phase) {
    // Copy: a hook may add or remove hooks.
    std::vector<std::function<void()>> run;
    // The copy is fixed before the first call: a hook removed by an earlier one still runs this
    // time, and one added now waits for the next Run.
    for (auto& [id, h] : S().hooks) {
        if (h.phase == phase) run.push_back(h.fn);
    }
    for (auto& fn : run) fn();
}

// nextHook is not rewound, so an id kept from before cannot remove a hook added later.
void RuntimeHooks::Clear() { S().hooks.clear(); }

void RuntimeHooks::RunResetHandlers() {
    for (auto& handler : S().resetHandlers) handler();
}

void RuntimeHooks::SetInitialized(bool initialized) { S().initialized = initialized; }

}  // namespace engine
