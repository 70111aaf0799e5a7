// The commands that change the stage of a skill performance rather than one creature:
// VantaCmtHideQuorvels hides creatures for its duration (a whole side or part of it through the
// battle script's "Battle.ShowQuorvel", a single creature on its actor control) and shows them
// while the battle is paused; VantaCmtTimeScale ramps the engine's global time scale from the
// game's own time scale to a multiple of it and back. Main thread only.
#pragma once

#include <vector>

#include "cinematics/VantaCmtBase.h"

namespace qv {

class VantaCmtHideQuorvels : public VantaCmtBase {
public:
    enum class HideQuorvelType : int {
        SELF_OTHER = 0,
        TARGET_FORCE = 1,
        BOTH = 2,
        TARGET_OTHER = 3,
        SELF = 4,
        TARGET = 5,
        TARGET_OTHER_ROW = 6,
        TARGET_OTHER_COL = 7
    };

    std::string TypeName() const override { return "VantaCmtHideQuorvels"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    HideQuorvelType HideType = HideQuorvelType::SELF_OTHER;

    void Play() override;
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;

    // "Battle.ShowQuorvel"(force, show[, ids]) through the script host; ids become an array.
    static void ShowQuorvel(int force, bool show, const std::vector<int32_t>* ids = nullptr);

private:
    // A skipped camera also skips hiding the performer's side.
    bool Gated() const;
    void Hide();
    void Restore();
};

class VantaCmtTimeScale : public VantaCmtBase {
public:
    std::string TypeName() const override { return "VantaCmtTimeScale"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    float TimeScaleRate = 0;
    float FirstTime = 0;
    float ThirdTime = 0;

    // A rate of 0 or less would stop the scaled clock that ends the command: it is logged and
    // the game's time scale is left as it is.
    void Play() override;
    // Always back to the game's own time scale.
    void Stop(bool immediate) override;
    void OnPause(bool pause) override;
    float Elapsed() const { return m_Elapsed; }

protected:
    void Update() override;

private:
    float m_Elapsed = 0;
    float m_PausedScale = 1.0f;
    bool m_Refused = false;
};

}  // namespace qv
