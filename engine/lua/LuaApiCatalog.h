// The catalogue of what the binding registrations expose to scripts: every bound class with its
// base, its members (kind, and the parameter and result types of each form) and every enum with
// its values, with the parameter names and notes the registrations give, written as the Markdown API listing
// (docs/script-api.md). Filled only while recording is on (the listing's generator turns it on before it binds a
// state); the members' forms are read from the bound functions themselves, so the catalogue is valid only while the
// state it recorded is open. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::lua {

class Callable;

class ApiCatalog {
public:
    // Member kinds, in the order the listing shows them.
    enum class Kind { Constructor, Static, StaticProperty, Constant, Method, Property, Field, Meta };

    static void SetRecording(bool on);
    static bool Recording();
    static void Clear();

    static void NoteClass(const std::string& name);
    static void NoteBase(const std::string& name, const std::string& base);
    // A form of a member: `c` (may be null for raw functions) gives its types; `setter` marks the
    // write side of a property or field; `text` stands for the types of raw functions and
    // constants.
    static void NoteMember(const std::string& cls, const std::string& member, Kind kind, const Callable* c,
                           bool setter = false, const std::string& text = "");
    static void NoteEnum(const std::string& name, const std::string& value, int64_t number);
    // Names the parameters of the form noted last (a method's receiver not counted) and adds a
    // short note (a unit, a meaning; may be empty), as the listing shows them:
    // "(go: GameObject, delay: number) -> T — delay in seconds". A count that differs from the
    // form's parameters is kept as a problem of the listing.
    static void NameLast(const std::vector<std::string>& names, const std::string& note);
    // Registrations whose names did not fit their forms, one line each; empty when all fit.
    static const std::vector<std::string>& Problems();

    // The listing. REQUIRES: the state the members were recorded from is still open.
    static std::string Markdown();
    static size_t ClassCount();
    static size_t EnumCount();
    static size_t MemberCount();
};

}  // namespace engine::lua
