/*
 * Keeps one process-wide pair of colour accessors; Get and Set return false for a null object or
 * when the accessor is not installed.
 */
#include "engine/tween/TweenColorBinding.h"

namespace engine {
namespace {

struct Binding {
    TweenColorBinding::Getter get;
    TweenColorBinding::Setter set;
};

// Never deleted, so the pair stays usable while other statics are destroyed at exit.
Binding& B() {
    static auto* b = new Binding();
    return *b;
}

}  // namespace

void TweenColorBinding::Install(Getter get, Setter set) {
    B().get = std::move(get);
    B().set = std::move(set);
}

TweenColorBinding::Getter TweenColorBinding::getter() { return B().get; }

TweenColorBinding::Setter TweenColorBinding::setter() { return B().set; }

bool TweenColorBinding::Get(GameObject* go, Color& out) { return go && B().get && B().get(go, out); }

bool TweenColorBinding::Set(GameObject* go, const Color& color) { return go && B().set && B().set(go, color); }

}  // namespace engine
