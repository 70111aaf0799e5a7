/*
 * Measures the frame rate in fixed windows and, at a slower interval, steps the render size down
 * or up between a minimum and a maximum. Update produces the rates, EvaluateResolution picks a new
 * current size from them, and ApplyResolution sends it to the screen, either at once or at the
 * next SceneChange. The sizes, the resized flag and the current instance live in one session-wide
 * slot, while counters and settings belong to the component. SetMaxSize supplies the sizes on
 * which the scaling works.
 */
#include "render/DynamicResolution.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Serialization.h"
#include "engine/core/SessionSlot.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "render/RenderLinks.h"

namespace qv {
namespace {

constexpr const char* kEvaluate = "EvaluateResolution";

struct Sizes {
    int maxWidth = 0, maxHeight = 0;
    int curWidth = 0, curHeight = 0;
    int minWidth = 0, minHeight = 0;
    // False only until a size has been applied or an evaluation has run since the last SetMaxSize.
    // It selects the starting ratio, the size of the first step down and whether stepping up is
    // allowed.
    bool resized = false;
    int sceneAvgFps = 0;
    engine::Ref<DynamicResolution> inst;
    void reset() { *this = Sizes(); }
};

Sizes& S() { return engine::SessionSlot<Sizes>(); }

// Products in float, truncated toward zero.
int Scaled(float factor, int value) { return static_cast<int>(factor * static_cast<float>(value)); }

}  // namespace

DynamicResolution* DynamicResolution::Inst() { return S().inst.get(); }
bool DynamicResolution::resized() { return S().resized; }
int DynamicResolution::MaxWidth() { return S().maxWidth; }
int DynamicResolution::MaxHeight() { return S().maxHeight; }
int DynamicResolution::CurWidth() { return S().curWidth; }
int DynamicResolution::CurHeight() { return S().curHeight; }
int DynamicResolution::MinWidth() { return S().minWidth; }
int DynamicResolution::MinHeight() { return S().minHeight; }
int DynamicResolution::SceneAvgFps() { return S().sceneAvgFps; }

// Also puts the current size back to full and clears resized, so the next SceneChange applies the
// starting ratio again.
void DynamicResolution::SetMaxSize(int width, int height) {
    Sizes& s = S();
    s.maxWidth = s.curWidth = width;
    s.maxHeight = s.curHeight = height;
    s.minWidth = Scaled(ScaleRatio, width);
    s.minHeight = Scaled(ScaleRatio, height);
    s.resized = false;
    engine::Debug::Log("[DynamicResolution] max size " + std::to_string(width) + "x" + std::to_string(height));
}

void DynamicResolution::Awake() {
    S().inst = this;
    engine::Transform* parent = transform()->parent();
    // The whole parent object is kept across scene loads when there is one, and Destroy removes
    // that same object.
    engine::Object::DontDestroyOnLoad(parent ? parent->gameObject() : gameObject());
}

void DynamicResolution::Start() {
    if (DisableResolutionChangesAndEvaluation) gameObject()->SetActive(false);
    m_Text = gameObject()->GetComponent<engine::Text>();
    if (EnableText) {
        RefreshStatsText();
    } else if (engine::Text* text = m_Text.get()) {
        text->SetText("");
    }
    SceneChange();
}

void DynamicResolution::SceneChange() {
    Sizes& s = S();
    m_WindowFrames = 0;
    m_LastFps = 0;
    m_SceneFrames = 0;
    m_SceneSeconds = 0;
    m_SceneAvg = 0;
    m_Dropped = false;
    m_EvaluationsLeft = InvokeRecursively;
    // The starting ratio counts only before any resize. It scales what is sent to the screen but
    // not the current size: 0.8 on 1920 x 1080 applies 1536 x 864, and later steps still start
    // from 1920 x 1080.
    const float ratio = s.resized ? 1.0f : StartingRatioOverride;
    m_NextMeasure = engine::Time::realtimeSinceStartupAsDouble() + fpsMeasurePeriod;
    if (ratio != 1.0f) {
        ApplyResolution(Scaled(ratio, s.curWidth), Scaled(ratio, s.curHeight));
    } else if (s.resized && OnlyOnSceneChange) {
        // In this mode evaluations only record the new size; it reaches the screen here.
        ApplyResolution(s.curWidth, s.curHeight);
    }
    // The average belongs to the scene it was measured in: a new scene is never judged by the
    // last one's (which a scaler that changes during the scene would otherwise do).
    s.sceneAvgFps = 0;
    // An evaluation count of -1 means without limit, a positive one is the number of size changes
    // left, and 0 schedules nothing.
    if (!StaticResolution && (m_EvaluationsLeft == -1 || m_EvaluationsLeft > 0)) {
        // Cancels an evaluation still pending from the previous scene, so two chains never run
        // side by side. Stop also halts measuring, which is why m_Stopped is cleared at the end.
        Stop();
        ScheduleEvaluation();
    }
    m_Stopped = false;
}

void DynamicResolution::Stop() {
    m_Stopped = true;
    CancelInvoke(kEvaluate);
}

void DynamicResolution::Destroy() {
    // Cleared at once, so Inst() no longer returns this component while the object is being
    // destroyed.
    if (S().inst == this) S().inst = nullptr;
    engine::Transform* parent = transform()->parent();
    engine::Object::Destroy(parent ? parent->gameObject() : gameObject());
}

void DynamicResolution::ScheduleEvaluation() {
    Invoke(kEvaluate, RegimePeriod, [this] { EvaluateResolution(); });
}

void DynamicResolution::Update() {
    if (m_Stopped) return;
    ++m_WindowFrames;
    ++m_SceneFrames;
    m_SceneSeconds += engine::Time::unscaledDeltaTime;
    if (engine::Time::realtimeSinceStartupAsDouble() <= m_NextMeasure) return;
    // A window of zero or less would divide by zero: it counts as the shortest window.
    const float period = std::max(fpsMeasurePeriod, 0.01f);
    // Frames are divided by the nominal period: 30 frames in a 0.5 s window give 60.
    const int rate = static_cast<int>(static_cast<float>(m_WindowFrames) / period);
    // Stays set until the next SceneChange. The first window cannot set it, as m_LastFps starts at
    // 0.
    if (rate < m_LastFps) m_Dropped = true;
    m_LastFps = rate;
    m_WindowFrames = 0;
    // Advancing from the planned time rather than from now keeps late frames from shifting the
    // later windows.
    m_NextMeasure += period;
    if (BasedOnSceneAvg) {
        // The true average starts only after a first drop and once AvgFpsStartPeriod has passed,
        // and only then is it published for evaluation.
        if (m_Dropped && m_SceneSeconds > AvgFpsStartPeriod) {
            m_SceneAvg = static_cast<int>(static_cast<float>(m_SceneFrames) / m_SceneSeconds);
            S().sceneAvgFps = m_SceneAvg;
        } else {
            m_SceneAvg = rate;
            // Until then the frame count is rewritten as if the whole scene had run at the latest
            // rate. At 4 s and 60 that is 240 frames; a following 0.5 s window with 15 frames
            // makes 255 / 4.5, an average of 56.
            m_SceneFrames = static_cast<int>(m_SceneSeconds * static_cast<float>(rate));
        }
    }
    if (EnableText) {
        RefreshStatsText();
    } else if (engine::Text* text = m_Text.get()) {
        text->SetText("");
    }
}

void DynamicResolution::EvaluateResolution() {
    Sizes& s = S();
    int fps = m_LastFps;
    // A published average of 0 means none exists yet for this scene, so the component's latest
    // value is used.
    if (BasedOnSceneAvg) fps = s.sceneAvgFps >= 1 ? s.sceneAvgFps : m_SceneAvg;
    bool changed = false;
    // A rate of 0 means nothing has been measured and must not count as slow. Height alone decides
    // whether there is room to step; width follows with its own limit.
    if (fps > 0 && fps < InferiorFpsLimit && s.minHeight < s.curHeight) {
        // The first step down from a size is the larger one.
        const float f = s.resized ? 0.92f : 0.82f;
        // From 1080 the first step gives 885 (0.82), the next 814 (0.92), each truncated and held
        // at the minimum.
        s.curHeight = std::max(Scaled(f, s.curHeight), s.minHeight);
        s.curWidth = std::max(Scaled(f, s.curWidth), s.minWidth);
        if (!OnlyOnSceneChange) ApplyResolution(s.curWidth, s.curHeight);
        changed = true;
    } else if (s.resized && fps >= SuperiorFpsLimit && s.curHeight < s.maxHeight) {
        // From 885 a step up gives 973, held at the maximum. Rates from InferiorFpsLimit up to
        // just below SuperiorFpsLimit leave the size alone.
        s.curHeight = std::min(Scaled(1.1f, s.curHeight), s.maxHeight);
        s.curWidth = std::min(Scaled(1.1f, s.curWidth), s.maxWidth);
        if (!OnlyOnSceneChange) ApplyResolution(s.curWidth, s.curHeight);
        changed = true;
    }
    // Set even when nothing changed, so a later step down uses the smaller factor and stepping up
    // becomes possible.
    s.resized = true;
    // Only real size changes use up the count; evaluations that keep the size are free. Once it
    // reaches 0 the chain ends until the next SceneChange.
    if (changed && m_EvaluationsLeft > 0) --m_EvaluationsLeft;
    if (m_EvaluationsLeft == -1 || m_EvaluationsLeft > 0) ScheduleEvaluation();
}

void DynamicResolution::ApplyResolution(int width, int height) {
    // A linked handler replaces the engine call and receives the size without the minimum check.
    if (auto& set = RenderLinks::Get().setResolution) {
        set(width, height);
    } else if (width >= 1 && height >= 1) {
        engine::Screen::SetResolution(width, height, true);
    }
    S().resized = true;
}

std::string DynamicResolution::StatsText() const {
    const Sizes& s = S();
    auto n = [](auto v) { return std::to_string(v); };
    // Once resized, SceneChange no longer applies the starting ratio, so the modifier shown is 1.
    const float modifier = s.resized ? 1.0f : StartingRatioOverride;
    std::string modText = n(modifier);
    // As a number is shown: no trailing zeros ("1", "0.8").
    if (modText.find('.') != std::string::npos) {
        while (modText.back() == '0') modText.pop_back();
        // Stripping stops at the dot, so "1.000000" becomes "1." and then "1", while zeros before
        // the dot survive.
        if (modText.back() == '.') modText.pop_back();
    }
    std::string text = n(m_LastFps) + " FPS - " + n(m_SceneAvg) + " Avg FPS\nResolution at next refresh: " +
                       n(s.curWidth) + "x" + n(s.curHeight) + "\nOriginal resolution: " + n(s.maxWidth) + "x" +
                       n(s.maxHeight) + "\nCurrent res and modifier: " + n(engine::Screen::width) + "x" +
                       n(engine::Screen::height) + " * " + modText;
    text += "\nMode: ";
    text += OnlyOnSceneChange ? "only at scene change" : "can change during scene";
    text += " ";
    text += m_EvaluationsLeft == -1 ? std::string("recursively") : n(m_EvaluationsLeft);
    text += " times\n      ";
    if (BasedOnSceneAvg) text += "based on scene average";
    return text;
}

void DynamicResolution::RefreshStatsText() {
    const std::string text = StatsText();
    if (engine::Text* t = m_Text.get()) t->SetText(text);
    if (PrintLog) engine::Debug::Log(text);
}

void DynamicResolution::OnDestroy() {
    // The check keeps a newer instance registered when an older one is destroyed after it.
    if (S().inst == this) S().inst = nullptr;
}

void DynamicResolution::Serialize(nlohmann::json& out, engine::SerializeWriter&) const {
    out["EnableText"] = EnableText;
    out["DisableResolutionChangesAndEvaluation"] = DisableResolutionChangesAndEvaluation;
    out["StartingRatioOverride"] = StartingRatioOverride;
    out["StaticResolution"] = StaticResolution;
    out["BasedOnSceneAvg"] = BasedOnSceneAvg;
    out["InvokeRecursively"] = InvokeRecursively;
    out["OnlyOnSceneChange"] = OnlyOnSceneChange;
    out["InferiorFpsLimit"] = InferiorFpsLimit;
    out["SuperiorFpsLimit"] = SuperiorFpsLimit;
    out["PrintLog"] = PrintLog;
    out["RegimePeriod"] = RegimePeriod;
    out["AvgFpsStartPeriod"] = AvgFpsStartPeriod;
    out["fpsMeasurePeriod"] = fpsMeasurePeriod;
}

void DynamicResolution::Deserialize(const nlohmann::json& in, engine::SerializeReader& r) {
    EnableText = r.Read(in, "EnableText", EnableText);
    DisableResolutionChangesAndEvaluation =
        r.Read(in, "DisableResolutionChangesAndEvaluation", DisableResolutionChangesAndEvaluation);
    StartingRatioOverride = r.Read(in, "StartingRatioOverride", StartingRatioOverride);
    StaticResolution = r.Read(in, "StaticResolution", StaticResolution);
    BasedOnSceneAvg = r.Read(in, "BasedOnSceneAvg", BasedOnSceneAvg);
    // Copied into the running count only by SceneChange, so a new value takes effect from the next
    // one.
    InvokeRecursively = r.Read(in, "InvokeRecursively", InvokeRecursively);
    OnlyOnSceneChange = r.Read(in, "OnlyOnSceneChange", OnlyOnSceneChange);
    InferiorFpsLimit = r.Read(in, "InferiorFpsLimit", InferiorFpsLimit);
    SuperiorFpsLimit = r.Read(in, "SuperiorFpsLimit", SuperiorFpsLimit);
    PrintLog = r.Read(in, "PrintLog", PrintLog);
    RegimePeriod = r.Read(in, "RegimePeriod", RegimePeriod);
    AvgFpsStartPeriod = r.Read(in, "AvgFpsStartPeriod", AvgFpsStartPeriod);
    fpsMeasurePeriod = r.Read(in, "fpsMeasurePeriod", fpsMeasurePeriod);
}

}  // namespace qv
