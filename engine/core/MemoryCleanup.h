// The engine's memory clean-up calls that have nothing to free in this runtime: the managed
// runtime's collection (GC) and the engine's cache of downloaded bundles (Caching; the runtime
// keeps none, and the patch files are never touched). Each clean-up step, these and the
// engine's other ones (unused assets, the script state's collection and its sweep of destroyed
// objects), is recorded in order, so callers that run a clean-up sequence can show its order.
// The record is emptied by the runtime reset. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {

class MemoryCleanup {
public:
    static void Record(std::string step);
    static const std::vector<std::string>& Steps();
    static void Clear();
};

class GC {
public:
    // A full collection of the managed runtime: recorded as "GC.Collect".
    static void Collect();
};

class Caching {
public:
    // Recorded as "Caching.ClearCache"; true (nothing in use blocks it).
    static bool ClearCache();
};

}  // namespace engine
