#include "launch/UI_ResUpdate_Panel_Update.h"

#include "engine/core/Debug.h"
#include "foundation/LanguageMgr.h"
#include "frame/Main.h"

namespace qv {

void UI_ResUpdate_Panel_Update::Start() {
    const LanguageMgr& languages = LanguageMgr::Instance();
    engine::Debug::Log("[UI_ResUpdate_Panel_Update] language " + languages.LanguageName() + ", variant " +
                       languages.Variant() + "; no update check yet, starting the game manager");
    Main::CreateGameManagerObj();
}

}  // namespace qv
