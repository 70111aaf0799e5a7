// What the game manager needs of the script host: start the script state, run script files,
// call a script function by module and name, close the state. The script host's manager
// (registered as "LuaManager") implements it. Main thread only.
#pragma once

#include <string>

namespace qv {

class IScriptHost {
public:
    virtual ~IScriptHost() = default;
    // Creates and starts the script state; false (logged) when it did not start: no state, or
    // "Main.lua" missing, failing or without `Main`, or `Main` failing. The host may be gone
    // after a false result (a script that destroys its own host).
    virtual bool InitStart() = 0;
    // Runs a script file by module path; false when it could not be run.
    virtual bool DoFile(const std::string& name) = 0;
    // Calls module.function without arguments; false when there is no such function or it failed.
    virtual bool CallMethod(const std::string& module, const std::string& function) = 0;
    virtual void Close() = 0;
};

}  // namespace qv
