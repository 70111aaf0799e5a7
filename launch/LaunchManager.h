// The launcher singleton: the launch group chosen for this run and the two server checks the
// game manager starts for the scripts (online state, feature switches). Each check is a task
// that the caller starts on a component of its own; it sends HEAD requests through the engine's
// web client and calls back on the main thread. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/tasks/Task.h"
#include "foundation/GroupConfig.h"

namespace qv {

class LaunchManager {
public:
    // Attempts per check, the first one included.
    static constexpr int kCheckAttempts = 3;

    // Created on first use; dropped by the runtime reset.
    static LaunchManager& Instance();

    // Asks the package's online-check address (Client::CheckOnlineUrl) whether this package is
    // still served. An answer other than 200 or 404 that carries an error is asked again, up to
    // kCheckAttempts in all. Then Client::OnlineState becomes 2 (offline) for a 404 or a last
    // attempt that failed, else 1, and `done` runs once. An address that is not http(s) is
    // logged and `done` runs with the state unchanged.
    engine::Task CheckAppState(std::function<void()> done);

    // Asks "<file server><group name>/switch/<name>" whether the feature is switched on: `done`
    // receives true only for a 200 answer without error. A failed request is asked again, up
    // to kCheckAttempts in all, a frame apart. Without a current group (or one without a name),
    // or for an address that is not http(s), it logs and calls back with false.
    engine::Task CheckFunctionState(std::string name, std::function<void(bool)> done);

    // The launch group chosen for this run; none until one is chosen.
    std::optional<GroupConfig::Group> currentGroup;
};

}  // namespace qv
