#include "engine/lua/LuaApiCatalog.h"

#include <algorithm>

#include "engine/lua/LuaClass.h"

namespace engine::lua {
namespace {

struct Form {
    const Callable* callable;
    bool setter;
    std::string text;
    std::vector<std::string> names;  // empty: none given
    std::string note;
};
struct Member {
    ApiCatalog::Kind kind;
    std::vector<Form> forms;
};
struct ClassEntry {
    std::string base;
    std::map<std::string, Member> members;
};
struct Catalog {
    bool recording = false;
    std::map<std::string, ClassEntry> classes;
    std::map<std::string, std::map<std::string, int64_t>> enums;
    // The member noted last, for NameLast.
    std::string lastClass, lastMember;
    std::vector<std::string> problems;
};

Catalog& C() {
    static Catalog catalog;
    return catalog;
}

const char* KindName(ApiCatalog::Kind kind) {
    switch (kind) {
        case ApiCatalog::Kind::Constructor:
            return "constructor";
        case ApiCatalog::Kind::Static:
            return "static";
        case ApiCatalog::Kind::StaticProperty:
            return "static property";
        case ApiCatalog::Kind::Constant:
            return "constant";
        case ApiCatalog::Kind::Method:
            return "method";
        case ApiCatalog::Kind::Property:
            return "property";
        case ApiCatalog::Kind::Field:
            return "field";
        case ApiCatalog::Kind::Meta:
            return "metamethod";
    }
    return "?";
}

// Markdown table cells hold no bars.
std::string Cell(std::string text) {
    for (size_t at = 0; (at = text.find('|', at)) != std::string::npos; at += 2) text.replace(at, 1, "\\|");
    return text;
}

// "(number, function(string)) -> boolean"; a method's receiver is left out (it is the object
// before ':').
std::string CallForm(const Form& f, bool receiver) {
    if (!f.callable) return f.text.empty() ? "(...)" : f.text;
    std::vector<std::string> params = f.callable->Parameters();
    const bool skip = receiver && f.callable->TakesReceiver() && !params.empty();
    const size_t from = skip ? 1 : 0;
    if (f.names.size() == params.size() - from)
        for (size_t i = from; i < params.size(); ++i) params[i] = f.names[i - from] + ": " + params[i];
    std::string out = JoinParameters(params, from);
    const std::string result = f.callable->Result();
    if (result != "nothing") out += " -> " + result;
    return out;
}

// The form's note after it, in the listing's cell.
std::string WithNote(std::string form, const std::string& note) { return note.empty() ? form : form + " — " + note; }

// The value type of a property or field, and whether scripts may write it.
std::string ValueForm(const Member& m) {
    std::string type, access = "read-only";
    for (const Form& f : m.forms) {
        if (f.setter) {
            access = "read/write";
            if (type.empty() && f.callable) {
                std::vector<std::string> params = f.callable->Parameters();
                if (!params.empty()) type = params.back();
            }
        } else if (f.callable) {
            type = f.callable->Result();
        }
    }
    if (m.forms.size() == 1 && m.forms.front().setter) access = "write-only";
    return (type.empty() ? "any" : type) + " (" + access + ")";
}

std::string NoteOf(const Member& m) {
    for (const Form& f : m.forms)
        if (!f.note.empty()) return f.note;
    return "";
}

}  // namespace

void ApiCatalog::SetRecording(bool on) { C().recording = on; }
bool ApiCatalog::Recording() { return C().recording; }
void ApiCatalog::Clear() {
    C().classes.clear();
    C().enums.clear();
    C().lastClass.clear();
    C().lastMember.clear();
    C().problems.clear();
}

void ApiCatalog::NoteClass(const std::string& name) {
    if (C().recording) C().classes[name];
}

void ApiCatalog::NoteBase(const std::string& name, const std::string& base) {
    if (C().recording) C().classes[name].base = base;
}

void ApiCatalog::NoteMember(const std::string& cls, const std::string& member, Kind kind, const Callable* c,
                            bool setter, const std::string& text) {
    if (!C().recording) return;
    // Every class table's New is what `Class(...)` calls, so a static New is a constructor too,
    // and its forms are overloads of the constructor's.
    if (kind == Kind::Static && member == "New") kind = Kind::Constructor;
    auto [it, added] = C().classes[cls].members.try_emplace(member, Member{kind, {}});
    // A later registration under the same name with another kind replaces the member, as it
    // does in the state.
    if (!added && it->second.kind != kind) it->second = Member{kind, {}};
    it->second.forms.push_back(Form{c, setter, text, {}, {}});
    C().lastClass = cls;
    C().lastMember = member;
}

void ApiCatalog::NameLast(const std::vector<std::string>& names, const std::string& note) {
    if (!C().recording) return;
    auto cls = C().classes.find(C().lastClass);
    if (cls == C().classes.end() || !cls->second.members.contains(C().lastMember)) {
        C().problems.push_back("parameter names given before any member");
        return;
    }
    Member& m = cls->second.members[C().lastMember];
    Form& f = m.forms.back();
    if (!names.empty() && f.callable) {
        const std::vector<std::string> params = f.callable->Parameters();
        const bool receiver = (m.kind == Kind::Method || m.kind == Kind::Meta) && f.callable->TakesReceiver();
        const size_t count = params.size() - (receiver && !params.empty() ? 1 : 0);
        if (names.size() != count)
            C().problems.push_back(C().lastClass + "." + C().lastMember + ": " + std::to_string(names.size()) +
                                   " parameter names for " + std::to_string(count) + " parameters");
    }
    f.names = names;
    f.note = note;
}

const std::vector<std::string>& ApiCatalog::Problems() { return C().problems; }

void ApiCatalog::NoteEnum(const std::string& name, const std::string& value, int64_t number) {
    if (C().recording) C().enums[name][value] = number;
}

size_t ApiCatalog::ClassCount() { return C().classes.size(); }
size_t ApiCatalog::EnumCount() { return C().enums.size(); }
size_t ApiCatalog::MemberCount() {
    size_t n = 0;
    for (const auto& [name, cls] : C().classes) n += cls.members.size();
    return n;
}

std::string ApiCatalog::Markdown() {
    std::string out;
    out += "# Script API\n\n";
    out +=
        "Generated from the binding registrations by `qvapidoc` (tools/qvapidoc); the CTest case\n"
        "`qvapidoc.ListingIsCurrent` fails when this file differs from what it generates. Do not edit it\n"
        "by hand: `build/tools/qvapidoc/qvapidoc > docs/script-api.md` writes it again.\n\n";
    out += std::to_string(ClassCount()) + " classes, " + std::to_string(EnumCount()) + " enums, " +
           std::to_string(MemberCount()) + " members.\n\n";
    out +=
        "Kinds: a *method* is called on an object with `:` (`go:SetActive(true)`); a *static* function,\n"
        "*constructor* or *constant* is reached through the class table with `.` (`GameObject.Find(\"A\")`,\n"
        "`Vector3.New(1, 2, 3)` or `Vector3(1, 2, 3)`); a *property* or *field* is read and written as\n"
        "`obj.name`; a *static property* as `Class.name`; a *metamethod* serves an operator.\n"
        "A member with several forms is overloaded: the first form whose parameter count and types\n"
        "match is called. Every class with a `New` can be called as `Class(...)` for `Class.New(...)`.\n"
        "Parameters are shown as `name: type` where the registration names them; a note after a\n"
        "form gives the units and meanings that the names do not.\n\n";
    out +=
        "Types: `number`; `integer` (a whole number in 32 bits); `int64` (a number or a 64-bit integer\n"
        "box); `string`; `boolean`; `bytes` (a byte string); `any`; `table`; `function`; `{T}` (a\n"
        "sequence of T); `{[K] = V}` (a table from K to V); `T?` (T or nil); `function(A) -> R` (a\n"
        "script function the client calls back with A and whose result R it reads); a class name (an\n"
        "object of that class, or nil where the parameter allows it); `value` (a native object of a\n"
        "class not bound for scripts, passed through as it is). `(...)` marks a function that reads its\n"
        "arguments itself; `any...` takes any number of values.\n\n";
    out += "## Classes\n\n";
    for (const auto& [name, cls] : C().classes) {
        out += "### " + name + (cls.base.empty() ? "" : " (inherits " + cls.base + ")") + "\n\n";
        if (cls.members.empty()) {
            out += "No members of its own.\n\n";
            continue;
        }
        out += "| member | kind | form |\n|---|---|---|\n";
        std::vector<std::pair<std::string, const Member*>> rows;
        for (const auto& [member, m] : cls.members) rows.emplace_back(member, &m);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.second->kind < b.second->kind; });
        for (const auto& [member, m] : rows) {
            std::string form;
            if (m->kind == Kind::Property || m->kind == Kind::Field || m->kind == Kind::StaticProperty) {
                form = WithNote("`" + ValueForm(*m) + "`", NoteOf(*m));
            } else if (m->kind == Kind::Constant) {
                form = "`" + (m->forms.empty() ? std::string("any") : m->forms.front().text) + "`";
            } else {
                std::vector<std::string> seen;
                for (const Form& f : m->forms) {
                    std::string text = CallForm(f, m->kind == Kind::Method || m->kind == Kind::Meta);
                    if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
                    seen.push_back(text);
                    form += (form.empty() ? "" : "<br>") + WithNote("`" + text + "`", f.note);
                }
            }
            out += "| " + Cell(member) + " | " + KindName(m->kind) + " | " + Cell(form) + " |\n";
        }
        out += "\n";
    }
    out += "## Enums\n\n";
    for (const auto& [name, values] : C().enums) {
        out += "### " + name + "\n\n";
        std::vector<std::pair<std::string, int64_t>> rows(values.begin(), values.end());
        std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        out += "| name | value |\n|---|---|\n";
        for (const auto& [value, number] : rows) out += "| " + Cell(value) + " | " + std::to_string(number) + " |\n";
        out += "\n";
    }
    return out;
}

}  // namespace engine::lua
