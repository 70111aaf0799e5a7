// The frame-rate driven render-resolution scaler: it measures the frame rate on real time in
// short windows, evaluates it every RegimePeriod seconds (a delayed call on scaled time) against
// a lower and an upper limit and moves a pending render size down (x0.82 first, x0.92 after)
// or up (x1.1) between 69 % of the maximum and the maximum. By default the pending size is
// applied only at the next SceneChange, and one change is made per scene. The sizes and the
// `resized` flag are class-wide; the device grading sets the maximum through SetMaxSize. The
// size reaches the screen through the device tool's resolution call (RenderLinks). The runtime
// reset clears the class-wide state. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace qv {

class DynamicResolution : public engine::Component {
public:
    std::string TypeName() const override { return "DynamicResolution"; }

    static constexpr float ScaleRatio = 0.69f;

    // Settings (scene data).
    bool EnableText = false;
    bool DisableResolutionChangesAndEvaluation = false;
    float StartingRatioOverride = 1.0f;
    bool StaticResolution = false;
    bool BasedOnSceneAvg = true;
    // Size changes allowed per scene; -1 unlimited, 0 no evaluation.
    int InvokeRecursively = 1;
    bool OnlyOnSceneChange = true;
    int InferiorFpsLimit = 29;
    int SuperiorFpsLimit = 49;
    bool PrintLog = false;
    float RegimePeriod = 2.0f;
    float AvgFpsStartPeriod = 2.0f;
    float fpsMeasurePeriod = 0.5f;

    static DynamicResolution* Inst();
    static bool resized();
    // Maximum and pending size = (width, height); minimum = 69 % of it, truncated; resized off.
    static void SetMaxSize(int width, int height);
    // 0 x 0 until the first SetMaxSize.
    static int MaxWidth();
    static int MaxHeight();
    static int CurWidth();
    static int CurHeight();
    static int MinWidth();
    static int MinHeight();
    static int SceneAvgFps();

    void SceneChange();
    void Stop();
    void Destroy();
    void EvaluateResolution();
    void ApplyResolution(int width, int height);
    void RefreshStatsText();
    std::string StatsText() const;

    int lastFps() const { return m_LastFps; }
    int sceneAvg() const { return m_SceneAvg; }
    int evaluationsLeft() const { return m_EvaluationsLeft; }
    bool stopped() const { return m_Stopped; }

    void Serialize(nlohmann::json& out, engine::SerializeWriter& writer) const override;
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ScheduleEvaluation();

    int m_WindowFrames = 0;
    double m_NextMeasure = 0;
    int m_LastFps = 0;
    bool m_Dropped = false;
    int m_SceneFrames = 0;
    float m_SceneSeconds = 0;
    int m_SceneAvg = 0;
    int m_EvaluationsLeft = 0;
    bool m_Stopped = false;
    engine::Ref<engine::Text> m_Text;
};

}  // namespace qv
