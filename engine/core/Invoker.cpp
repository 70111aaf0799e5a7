#include "engine/core/Invoker.h"

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

struct Call {
    Component* owner;
    std::string name;
    double remaining;
    int requestFrame;
    std::function<void()> fn;
};

struct State {
    std::map<uint64_t, Call> calls;  // by id: scheduling order
    uint64_t nextId = 1;
};

State& S() {
    static auto* state = new State();
    return *state;
}

// Float frame times summed in double: a wait reached to within rounding is reached.
constexpr double kReached = 1e-6;

}  // namespace

void Invoker::Schedule(Component* owner, std::string name, float delay, std::function<void()> fn) {
    if (!owner || !fn) return;
    S().calls.emplace(S().nextId++, Call{owner, std::move(name), std::max(0.0, static_cast<double>(delay)),
                                         Time::frameCount, std::move(fn)});
}

void Invoker::Cancel(const Component* owner, const std::string& name) {
    auto& calls = S().calls;
    for (auto it = calls.begin(); it != calls.end();) {
        if (it->second.owner == owner && (name.empty() || it->second.name == name))
            it = calls.erase(it);
        else
            ++it;
    }
}

bool Invoker::IsPending(const Component* owner, const std::string& name) {
    for (const auto& [id, call] : S().calls) {
        if (call.owner == owner && (name.empty() || call.name == name)) return true;
    }
    return false;
}

void Invoker::RunFrame(float deltaTime) {
    // Ids first: a call may schedule, cancel or destroy others.
    std::vector<uint64_t> ids;
    ids.reserve(S().calls.size());
    for (const auto& [id, call] : S().calls) ids.push_back(id);
    for (uint64_t id : ids) {
        auto it = S().calls.find(id);
        if (it == S().calls.end()) continue;
        Call& call = it->second;
        if (call.requestFrame == Time::frameCount) continue;
        GameObject* go = call.owner->gameObject();
        if (!go || !go->activeInHierarchy()) continue;
        call.remaining -= deltaTime;
        if (call.remaining > kReached) continue;
        Component* owner = call.owner;
        std::function<void()> fn = std::move(call.fn);
        S().calls.erase(it);
        Lifecycle::Invoke(owner, fn, "Invoke");
    }
}

void Invoker::Clear() { S().calls.clear(); }

}  // namespace engine
