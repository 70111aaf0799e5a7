// Checks on bundle and folder names that come from outside (server file lists, manifests,
// scripts) before they become paths, and the case rule the bundle manager keys its tables by.
// Stateless.
#pragma once

#include <optional>
#include <string>

namespace qv {

class BundlePath {
public:
    // False for an empty name, an absolute one, one with a backslash, a ".." or "." segment,
    // an empty segment ("a//b", a trailing "/") or the mark of the client's own temporaries
    // (engine::Files::kAtomicTemporaryMark), which the start-up sweep takes for leftovers.
    static bool IsSafeRelative(const std::string& name);
    // root + "/" + name when the name is safe and stays inside root; empty (logged with `tag`)
    // otherwise.
    static std::optional<std::string> Resolve(const std::string& root, const std::string& name, const char* tag);

    // Bundle, asset and template names are looked up in ASCII lower case.
    static std::string Lower(std::string name);
    static bool EndsWith(const std::string& name, const std::string& tail);
};

}  // namespace qv
