/*
 * Runs the walk as a coroutine that shares a State object with its owner. For each point the
 * coroutine stores the current tweens in the state and waits for the move to finish; Stop reaches
 * the same tweens through that state. Both a natural end and Stop set the finished flag.
 */
#include "actors/movement/PathWalk.h"

#include <cmath>

#include "actors/AnimationCtrl.h"
#include "actors/DollControl.h"
#include "actors/VantaActorCtrl.h"
#include "engine/core/Debug.h"
#include "engine/core/Mathf.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/core/Transform.h"

namespace qv {

namespace {

void PlayIfLoaded(DollControl* doll, AnimType kind, float fade) {
    if (!doll) return;
    if (VantaActorCtrl* actor = doll->ActorCtrl()) actor->PlayAnim(kind, fade);
}

engine::Task Walk(engine::Ref<DollControl> doll, std::vector<glm::vec3> points, PathWalk::Settings s,
                  PathWalk::StatePtr state, std::function<void()> onEnd) {
    PlayIfLoaded(doll.get(), AnimType::WALK, s.fadeTime);
    if (DollControl* d = doll.get()) d->SetCustomCtrlModel(false, true);
    // A speed of 0 or less would make every step endless: the walk ends where it stands.
    if (!(s.speed > 0) || !std::isfinite(s.speed)) {
        engine::Debug::LogWarning("[PathWalk] walk speed must be above 0; the walk ends at once");
        points.clear();
    }
    for (const glm::vec3& point : points) {
        DollControl* d = doll.get();
        if (!d) break;
        engine::Transform* node = d->transform();
        const glm::vec3 direction = point - node->position();
        // Measured from where the node stands now. At speed 8 a segment of 4 units takes 0.5 s and
        // turns with the default turn time of 0.2 s; one of 1 unit takes 0.125 s and keeps the
        // facing.
        const float duration = glm::length(direction) / s.speed;
        auto done = std::make_shared<bool>(false);
        state->move = engine::Tweens::Move(node, point, duration);
        // Without a tween nothing would ever set the flag, so the step counts as done at once.
        if (state->move) {
            state->move->SetEase(engine::Ease::Linear).OnComplete([done] { *done = true; });
        } else {
            *done = true;
        }
        state->turn.reset();
        if (duration >= s.turnTime) {
            state->turn = engine::Tweens::RotateTo(node, engine::Mathf::LookRotation(direction), s.turnTime);
        }
        // A doll released meanwhile ends the walk instead of being used again.
        engine::WaitUntil stepDone([done, doll] { return *done || !doll; });
        co_await stepDone;
    }
    state->move.reset();
    state->turn.reset();
    if (DollControl* d = doll.get()) {
        d->IsCustomCtrlModel = true;
        PlayIfLoaded(d, AnimType::NONE, s.fadeTime);
    }
    // Set before the callback, so that a Stop made from inside it doesn't try to stop the task
    // that is still running.
    state->finished = true;
    if (onEnd) onEnd();
}

}  // namespace

void PathWalk::State::KillTweens() {
    if (move) move->Kill();
    if (turn) turn->Kill();
    move.reset();
    turn.reset();
}

std::vector<glm::vec3> PathWalk::PathPoints(std::span<const float> path) {
    std::vector<glm::vec3> points;
    points.reserve(path.size() / 3);
    // Seven numbers give two points: k = 0 and 3 pass, while k = 6 fails because 8 < 7 is false.
    // Adding to k instead of subtracting from the unsigned size keeps an empty path from wrapping
    // around.
    for (size_t k = 0; k + 2 < path.size(); k += 3) points.emplace_back(path[k], path[k + 1], path[k + 2]);
    return points;
}

PathWalk::StatePtr PathWalk::Start(engine::Component* host, DollControl* doll, std::vector<glm::vec3> points,
                                   Settings settings, std::function<void()> onEnd) {
    auto state = std::make_shared<State>();
    // The caller gets a finished state and onEnd is not called; MapWalkTool::MovePlayer checks the
    // host beforehand for that reason.
    if (!host) {
        engine::Debug::LogError("[PathWalk] no host for the walk");
        state->finished = true;
        return state;
    }
    // The first step may already finish the walk, so the handle is stored by the task's owner
    // only after StartCoroutine returns.
    state->task = host->StartCoroutine(Walk(engine::Ref<DollControl>(doll), std::move(points), settings, state,
                                            std::move(onEnd)));
    return state;
}

// The tweens are killed separately because they move the node on their own, apart from the task.
// Handing back the model and changing its clip is left to the caller.
void PathWalk::Stop(engine::Component* host, const StatePtr& walk) {
    if (!walk) return;
    if (!walk->finished && host) host->StopCoroutine(walk->task);
    walk->finished = true;
    walk->KillTweens();
}

}  // namespace qv
