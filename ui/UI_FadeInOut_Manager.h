// The fade-in/out service. The fade panel is not built yet; the service exists until closed.
// Main thread only.
#pragma once

namespace qv {

class UI_FadeInOut_Manager {
public:
    // Created on first use.
    static UI_FadeInOut_Manager& GetInst();
    static bool IsExist();
    // Closes the fade panel and forgets the instance.
    void CloseUI();
};

}  // namespace qv
