// The script host's manager, registered as "LuaManager". This build has no script state yet:
// starting it logs a warning once per start, script files and functions report that nothing
// ran, and closing does nothing. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"
#include "frame/ScriptHost.h"

namespace qv {

class LuaManager : public Manager, public IScriptHost {
public:
    std::string TypeName() const override { return "LuaManager"; }

    void InitStart() override;
    bool DoFile(const std::string& name) override;
    bool CallMethod(const std::string& module, const std::string& function) override;
    void Close() override;

    bool IsStarted() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace qv
