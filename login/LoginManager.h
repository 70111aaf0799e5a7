// The login road's manager, added at start-up as "LoginManager". This build has no login
// screens or server link yet: it keeps the entered-game flag, returns to the launcher and
// initialises the game manager when the login road is shown. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"

namespace qv {

class LoginManager : public Manager {
public:
    std::string TypeName() const override { return "LoginManager"; }

    // The registered login manager, or null before start-up.
    static LoginManager* Instance();

    // True when the player entered the game and "Scenes_Login" is not loaded.
    bool IsInGame() const;
    void SetEnteredGame(bool entered) { enteredGame_ = entered; }
    // Back to the launcher (the update check).
    void JumpToCheckUpdate();
    // Leaves the game and returns to the launcher.
    void Logout();
    // Initialises the game manager.
    void ShowLoginPanel();

private:
    bool enteredGame_ = false;
};

}  // namespace qv
