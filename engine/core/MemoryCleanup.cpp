/*
 * Appends step names to one shared list in call order; the collection and cache calls do nothing
 * beyond that.
 */
#include "engine/core/MemoryCleanup.h"

namespace engine {
namespace {

std::vector<std::string>& Record() {
    static auto* steps = new std::vector<std::string>();
    return *steps;
}

}  // namespace

// The namespace must be spelled out, as a plain Record() here would name this member function.
void MemoryCleanup::Record(std::string step) { engine::Record().push_back(std::move(step)); }
const std::vector<std::string>& MemoryCleanup::Steps() { return engine::Record(); }
void MemoryCleanup::Clear() { engine::Record().clear(); }

void GC::Collect() { MemoryCleanup::Record("GC.Collect"); }

bool Caching::ClearCache() {
    MemoryCleanup::Record("Caching.ClearCache");
    return true;
}

}  // namespace engine
