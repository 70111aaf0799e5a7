// The widgets' component types, by name for panel templates and scene files. Call once at
// start-up, before templates are instantiated. Main thread only.
#pragma once

namespace qv {

void RegisterWidgetComponents();

}  // namespace qv
