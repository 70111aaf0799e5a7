// What the client executable sets up before its launcher scene loads, shared with the tests that
// run the whole client in process: the subsystems registered with the application frame, and
// the file servers the launch reads. Main thread only, after the engine runtime has started.
#pragma once

#include <string>

namespace qvapp {

// Registers every subsystem's components, bindings, managers and links with the frame.
void RegisterClientSubsystems();

// Sets the client configuration's file servers to a ";"-list of base URLs, each made to end with
// "/" (the launch files are named after it). False, logged, when there is no configuration.
bool UseFileServers(const std::string& list);

}  // namespace qvapp
