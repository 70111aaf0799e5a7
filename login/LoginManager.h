// The login road's manager, added at start-up as "LoginManager". This build has no login
// screens yet: it keeps the entered-game flag and the login server's verdict (token and refusal
// code), ends the game on a server logout, returns to the launcher and initialises the game
// manager when the login road is shown. Main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "frame/Base.h"
#include "net/proto/Packet.pb.h"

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

    enum class ErrorCodeVerify {
        VERIFY_ERROR_NONE = 0,
        VERIFY_ERROR_LOGIN_PARAM = 1,
        VERIFY_ERROR_LOGIN_PASSWORD = 2,
        VERIFY_ERROR_LOGIN_FIRSTCREATE = 4,
        VERIFY_ERROR_GAME_VERIFY = 5,
        VERIFY_ERROR_GAME_OVERLOAD = 6,
    };
    // The reason of the last refused verification.
    ErrorCodeVerify errorcode_verify = ErrorCodeVerify::VERIFY_ERROR_NONE;

    // Keeps the token (none after a refusal), then raises LoginVerifiedHandler with ok.
    void OnLoginVerifyRep(bool ok, const Packet::Token* token);
    std::function<void(bool)> LoginVerifiedHandler;
    const std::optional<Packet::Token>& LoginToken() const { return token_; }

    // The server ended the session: disconnects, then for a kick, a replacement or a server
    // close shows an OK box (hint 15, 11 or 32) whose OK goes on with the logout; any other
    // reason goes back to the update check.
    void OnLogout(int32_t reason);

private:
    bool enteredGame_ = false;
    std::optional<Packet::Token> token_;
};

}  // namespace qv
