/*
 * Fades the whole screen through a panel that is loaded on demand. A request goes straight to the
 * view when there is one, completes at once after a failed load, and otherwise waits in a slot for
 * its direction until the load reports back. The load callbacks find the instance through the
 * session slot instead of capturing it, because CloseUI may destroy it while the load is under
 * way.
 */
#include "ui/UI_FadeInOut_Manager.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/SessionSlot.h"
#include "foundation/Client.h"
#include "frame/LuaHelper.h"
#include "ui/PanelManager.h"

namespace qv {
namespace {

std::unique_ptr<UI_FadeInOut_Manager>& Slot() {
    return engine::SessionSlot<std::unique_ptr<UI_FadeInOut_Manager>>();
}

}  // namespace

UI_FadeInOut_Manager& UI_FadeInOut_Manager::GetInst() {
    if (!Slot()) {
        // Stored before LoadPanel runs, since the load's callbacks look in the slot and do nothing
        // while it is empty.
        Slot() = std::make_unique<UI_FadeInOut_Manager>();
        Slot()->LoadPanel();
    }
    return *Slot();
}

bool UI_FadeInOut_Manager::IsExist() { return Slot() != nullptr; }

const std::string& UI_FadeInOut_Manager::PanelName() {
    // Worked out once per instance and kept, so the name that is logged on failure is the one that
    // was requested. Without a client configuration the review name ends at its underscore.
    if (panelName_.empty()) {
        if (LuaHelper::IsReviewMode()) {
            auto config = Client::Client_Config();
            panelName_ = "UI_Review_FadeInOut_Panel_" + (config ? config->ReviewUI : std::string());
        } else {
            panelName_ = "UI_FadeInOut_Panel";
        }
    }
    return panelName_;
}

void UI_FadeInOut_Manager::LoadPanel() {
    loading_ = true;
    PanelManager::CreatePanel(
        PanelName(),
        [](engine::GameObject* panel) {
            if (Slot()) Slot()->OnPanelLoaded(panel);
        },
        false,
        [] {
            if (Slot()) Slot()->OnPanelFailed();
        });
}

void UI_FadeInOut_Manager::OnPanelFailed() {
    loading_ = false;
    // Set before the callbacks run, so a fade requested from inside one of them completes at once
    // and does not wait for a panel.
    failed_ = true;
    engine::Debug::LogError("[UI_FadeInOut_Manager] the fade panel " + PanelName() +
                            " cannot be loaded; fades complete at once");
    // The waiting fades call back in request order without being drawn: a scene switch waiting
    // on a fade goes on.
    Pending first = std::move(pendingIn_);
    Pending second = std::move(pendingOut_);
    // Moving a Pending leaves its plain duration number behind, so both slots are reset
    // explicitly; otherwise they would still count as waiting.
    pendingIn_ = Pending();
    pendingOut_ = Pending();
    if (first.duration < 0 || (second.duration >= 0 && second.order < first.order)) std::swap(first, second);
    // A callback may close the manager: nothing of `this` is used from here on.
    Complete(std::move(first));
    Complete(std::move(second));
}

void UI_FadeInOut_Manager::Complete(Pending pending) {
    // A negative duration marks an empty slot, which has nobody to call back.
    if (pending.duration < 0) return;
    if (pending.luaFunc.IsAlive()) pending.luaFunc.Call();
    if (pending.action) pending.action();
}

void UI_FadeInOut_Manager::OnPanelLoaded(engine::GameObject* panel) {
    loading_ = false;
    view_ = panel->GetComponent<UI_FadeInOut_Update>();
    Pending first = std::move(pendingIn_);
    Pending second = std::move(pendingOut_);
    Kind firstKind = Kind::In;
    Kind secondKind = Kind::Out;
    pendingIn_ = Pending();
    pendingOut_ = Pending();
    // Afterwards first holds the earliest waiting request, or none if both slots were empty. With
    // In at order 2 and Out at order 1 the two are swapped; a lone Out request is moved forward as
    // well. The kinds are swapped along with them so each request keeps its direction.
    if (first.duration < 0 || (second.duration >= 0 && second.order < first.order)) {
        std::swap(first, second);
        std::swap(firstKind, secondKind);
    }
    if (first.duration < 0) return;
    if (second.duration < 0) {
        Run(firstKind, first.duration, first.luaFunc, std::move(first.action));
        return;
    }
    // The later request starts when the earlier one has called back.
    auto next = std::make_shared<Pending>(std::move(second));
    // The first action may close the manager, so the slot is checked again before the second fade
    // is requested. Example: an In of 0.5 s and then an Out of 0.3 s wait for the panel; on
    // arrival the In runs, and its callback after 0.5 s starts the Out.
    Action chained = [action = std::move(first.action), next, secondKind] {
        if (action) action();
        if (!Slot()) return;
        if (secondKind == Kind::In) {
            Slot()->FadeIn(next->duration, next->luaFunc, next->action);
        } else {
            Slot()->FadeOut(next->duration, next->luaFunc, next->action);
        }
    };
    // The script function is passed beside the chain, and the view calls it before the action, so
    // both callbacks of the first fade have run when the second begins.
    Run(firstKind, first.duration, first.luaFunc, std::move(chained));
}

void UI_FadeInOut_Manager::FadeIn(float _kDuration, const engine::lua::LuaFunction& _kluaFunc, Action _kAction) {
    Request(Kind::In, _kDuration, _kluaFunc, std::move(_kAction));
}

void UI_FadeInOut_Manager::FadeOut(float _kDuration, const engine::lua::LuaFunction& _kluaFunc, Action _kAction) {
    Request(Kind::Out, _kDuration, _kluaFunc, std::move(_kAction));
}

void UI_FadeInOut_Manager::Request(Kind kind, float duration, const engine::lua::LuaFunction& luaFunc,
                                   Action action) {
    if (view_) {
        Run(kind, duration, luaFunc, std::move(action));
        return;
    }
    if (failed_) {
        Complete(Pending{duration, luaFunc, std::move(action), 0});
        return;
    }
    Pending& pending = kind == Kind::In ? pendingIn_ : pendingOut_;
    // A later request of the same kind replaces the earlier one, whose script function is
    // released and never called.
    pending.luaFunc.Dispose();
    pending.duration = duration;
    pending.luaFunc = luaFunc;
    pending.action = std::move(action);
    // A replacement takes a new number and so loses its earlier place: In gets 1, Out gets 2, a
    // second In gets 3, and on arrival the Out runs first.
    pending.order = ++requests_;
    if (!loading_) LoadPanel();  // the panel was destroyed by other means
}

void UI_FadeInOut_Manager::Run(Kind kind, float duration, const engine::lua::LuaFunction& luaFunc, Action action) {
    if (kind == Kind::In) {
        view_->FadeIn(duration, luaFunc, std::move(action));
    } else {
        view_->FadeOut(duration, luaFunc, std::move(action));
    }
}

void UI_FadeInOut_Manager::CloseUI() {
    // Only the script functions need an explicit release; waiting native actions are destroyed
    // with the instance.
    pendingIn_.luaFunc.Dispose();
    pendingOut_.luaFunc.Dispose();
    if (view_) view_->CloseUI();
    Slot().reset();  // `this` is gone from here on
}

}  // namespace qv
