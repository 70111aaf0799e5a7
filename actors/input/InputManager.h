// The input manager, added at start-up as "UserInput" and reached by components through
// Base::InputManagerRef and by scripts through their accessor. It owns one tap and one pan
// recogniser of the gesture kit, registers each with the kit while it is enabled and fans their
// reports out to its receivers. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/input/Gestures.h"
#include "frame/Base.h"

namespace qv {

class InputManager : public Manager {
public:
    class IInputReceiver {
    public:
        virtual ~IInputReceiver() = default;
        virtual void OnGestureTap(engine::TapRecognizer& gesture) = 0;
        virtual void OnGesturePan(engine::PanRecognizer& gesture) = 0;
        virtual void OnGesturePanComplete(engine::PanRecognizer& gesture) = 0;
    };

    static constexpr float TapMaxDuration = 0.5f;
    static constexpr float TapMaxDeltaMovement = 5;
    static constexpr float PanMinDistance = 0.5f;

    InputManager();
    ~InputManager() override;
    std::string TypeName() const override { return "InputManager"; }

    // New recognisers, left unregistered, with every receiver subscribed.
    void ResetInputManager();
    // REQUIRES: the receiver outlives its membership (RemoveReceiver before it goes).
    void AddReceiver(IInputReceiver* receiver);
    void RemoveReceiver(IInputReceiver* receiver);

    bool EnableTap() const { return m_bEnableTap; }
    void EnableTap(bool enable);
    bool EnablePan() const { return m_bEnablePan; }
    void EnablePan(bool enable);

    const std::shared_ptr<engine::TapRecognizer>& tapRecognizer() const { return m_TapRecognizer; }
    const std::shared_ptr<engine::PanRecognizer>& panRecognizer() const { return m_PanRecognizer; }

protected:
    // Enables both recognisers (the constructor made them).
    void Awake() override;
    void OnDestroy() override;

private:
    // The subscription handles of one receiver on the current recognisers.
    struct Subscriptions {
        int tap = 0;
        int pan = 0;
        int panComplete = 0;
    };
    void Subscribe(IInputReceiver* receiver, Subscriptions& subs);
    void Unsubscribe(Subscriptions& subs);

    std::shared_ptr<engine::TapRecognizer> m_TapRecognizer;
    std::shared_ptr<engine::PanRecognizer> m_PanRecognizer;
    bool m_bEnableTap = false;
    bool m_bEnablePan = false;
    std::map<IInputReceiver*, Subscriptions> m_Receivers;
};

}  // namespace qv
