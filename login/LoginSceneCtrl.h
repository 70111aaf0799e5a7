// The component of the login scene; it only makes itself reachable. Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace qv {

class LoginSceneCtrl : public engine::Component {
public:
    std::string TypeName() const override { return "LoginSceneCtrl"; }
    // The last created instance; none before one was created (or after it was destroyed).
    static LoginSceneCtrl* GetInst();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace qv
