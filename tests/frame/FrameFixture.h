// Shared fixture of the frame suites: an engine runtime with a "GameManager" object, recording
// stand-ins for the managers and game modules of the higher subsystems (each notes its
// lifecycle calls in one journal), a fake script host registered as "LuaManager", and the
// frame links wired to recorders. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "frame/Base.h"
#include "frame/FrameLinks.h"
#include "frame/GameManager.h"
#include "frame/GameModule.h"
#include "frame/ScriptHost.h"
#include "tests/support/EngineTest.h"

namespace qvtest {

// One journal per test: "who:what" entries in the order they happened.
std::vector<std::string>& Journal();
void Note(const std::string& entry);
// The entries that start with `prefix`, in order.
std::vector<std::string> JournalWith(const std::string& prefix);

// A manager of a higher subsystem: notes "<name>:Awake" when it is created.
template <int N>
class StandInManager : public qv::Manager {
public:
    static std::string& Name() {
        static std::string name;
        return name;
    }
    std::string TypeName() const override { return "StandIn:" + Name(); }

protected:
    void Awake() override { Note(Name() + ":Awake"); }
};

// A game module that notes every hook: "<name>:U<step>", "<name>:S<step>", "<name>:Update",
// "<name>:Late", "<name>:Start", "<name>:Close".
class RecordingModule : public qv::GameModule {
public:
    explicit RecordingModule(std::string name) : name_(std::move(name)) {}
    void OnStart() override { Note(name_ + ":Start"); }
    void OnLateUpdate() override { Note(name_ + ":Late"); }
    void Close() override { Note(name_ + ":Close"); }
    void OnUpdate() override { Note(name_ + ":Update"); }
    void OnUnscaledFixedUpdate(uint64_t step) override { Note(name_ + ":U" + std::to_string(step)); }
    void OnScaledFixedUpdate(uint64_t step) override { Note(name_ + ":S" + std::to_string(step)); }

private:
    std::string name_;
};

// The script host's side of the game manager: notes "host:<call>". DoFile fails for the file
// named by FailingFile, InitStart when it is "InitStart" (none by default; each test starts
// with none).
class FakeScriptHost : public qv::Manager, public qv::IScriptHost {
public:
    static std::string& FailingFile() {
        static std::string name;
        return name;
    }
    std::string TypeName() const override { return "FakeScriptHost"; }
    bool InitStart() override {
        Note("host:InitStart");
        return FailingFile() != "InitStart";
    }
    bool DoFile(const std::string& name) override {
        Note("host:DoFile " + name);
        return name != FailingFile();
    }
    bool CallMethod(const std::string& module, const std::string& function) override {
        Note("host:Call " + module + "." + function);
        return true;
    }
    void Close() override { Note("host:Close"); }
};

class FrameTest : public EngineTest {
protected:
    void SetUp() override;

    // Registers stand-ins for every manager and module of the higher subsystems and the fake
    // script host, and wires every frame link to a recorder.
    void RegisterNeighbours();
    // Creates "GameManager" and runs the start-up command at once, so the next Tick is the
    // first frame of every manager.
    qv::GameManager* StartFrame();

    // What the recorded links answer.
    bool bundleLoading = false;
    bool resourcesLoaded = false;
    bool reviewMode = false;
    bool inGame = false;
    bool sdkLogout = false;
    bool sdkSwitch = false;
    std::function<void()> pendingResourceCallback;
};

}  // namespace qvtest
