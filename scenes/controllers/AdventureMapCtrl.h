// AdventureMapCtrl: the adventure map's camera on a curve. Horizontal swipes move a target
// parameter along the scene's curve (0 first point, 1 last); each frame a smoothed parameter
// follows it and the scene camera is placed at the curve's pose there. A tap hands the name of
// the map object under it to the scripts. Main thread only.
#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/lua/LuaFunction.h"

namespace engine {
class Camera;
class PanRecognizer;
class TapRecognizer;
}  // namespace engine

namespace qv {

class BezierCurve;

class AdventureMapCtrl : public engine::Component {
public:
    AdventureMapCtrl();
    ~AdventureMapCtrl() override;
    std::string TypeName() const override { return "AdventureMapCtrl"; }
    void Deserialize(const nlohmann::json& in, engine::SerializeReader& reader) override;

    bool IsCanMoveCamera = false;

    // The tap callback gets (self table or nil, tapped object's name).
    void InitCallback(engine::lua::LuaFunction callback, engine::lua::LuaTable self);
    // Advances the smoothing one step and gives the curve's pose there; false (logged once)
    // without a curve, the outputs unchanged.
    bool GetCurrentCamPosAndRot(glm::vec3& position, glm::quat& rotation);
    float CurvePect() const { return m_CurvePect; }
    void SetCurvePect(float value) { m_CurvePect = value; }
    float CurrentPect() const { return m_CurrentPect; }
    // Registers or unregisters the tap recogniser (on only while active and enabled).
    void EnableTap(bool on);
    bool TapEnabled() const { return m_TapEnabled; }
    void SetPanDivisor(float divisor) { m_PanDivisor = divisor; }
    void SetLerpSpeed(float speed) { m_LerpSpeed = speed; }
    BezierCurve* Curve() const { return m_Curve.get(); }
    // Looks the curve up again (a curve added after creation).
    void FindCurve();

    engine::PanRecognizer& PanRecognizer() { return *m_PanRecognizer; }
    engine::TapRecognizer& TapRecognizer() { return *m_TapRecognizer; }
    void OnMapPan(engine::PanRecognizer& pan);
    void OnMapTap(engine::TapRecognizer& tap);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    // With a game manager at Awake the map drives the camera module, looked up on each use so it
    // never outlives the manager; without one it eases the main camera itself.
    bool m_UseCameraModule = false;
    engine::Ref<engine::Camera> m_MapCamera;
    engine::Ref<BezierCurve> m_Curve;
    float m_CurvePect = 0;
    float m_PanDivisor = 1000;
    float m_LerpSpeed = 5;
    float m_CurrentPect = 0;
    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    engine::lua::LuaFunction m_TapCallback;
    engine::lua::LuaTable m_TapCallbackSelf;
    bool m_TapEnabled = false;
    bool m_NoCurveLogged = false;
    bool m_NoDivisorLogged = false;
};

}  // namespace qv
