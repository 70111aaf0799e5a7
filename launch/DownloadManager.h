// The download manager, added at start-up as "DownloadManager"; the scripts reach it through
// their accessor. Script-requested downloads are not served by this build yet, so the
// manager holds nothing of its own. Main thread only.
#pragma once

#include <string>

#include "frame/Base.h"

namespace qv {

class DownloadManager : public Manager {
public:
    std::string TypeName() const override { return "DownloadManager"; }
};

}  // namespace qv
