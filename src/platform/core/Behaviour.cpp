#include "platform/core/Behaviour.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::platform {

Behaviour::~Behaviour() {
    for (auto& r : routines)
        if (r.handle) {
            r.state->done = true;
            r.handle.destroy();
        }
}

Transform& Behaviour::transform() const {
    return owner->transform;
}
World& Behaviour::world() const {
    return owner->world();
}

// Counts from the capacity, not the size, so repeated calls add up: 2 and then 3 on an empty
// vector leave room for at least 5.
void Behaviour::ReserveRoutineSlots(std::size_t count) {
    routines.reserve(routines.capacity() + count);
}

// StartRoutine allocates a shared state besides the coroutine frame, so one of each is held.
void Behaviour::HoldRoutine(StagedRoutine routine) {
    World& w = world();
    w.heldRoutines.push_back(std::move(routine));
    w.heldRoutineStates.push_back(
        std::allocate_shared<RoutineState>(detail::RecyclingAllocator<RoutineState>{}));
}

RoutineHandle Behaviour::StartRoutine(StagedRoutine routine) {
    auto state = std::allocate_shared<RoutineState>(detail::RecyclingAllocator<RoutineState>{});
    if (!routine.Valid()) {
        state->done = true;
        return RoutineHandle(state);
    }
    if (!owner->activeInHierarchy()) {
        // A game engine refuses to start a routine on an inactive object; so do we.
        world().log.Warning("Routine not started: object '" + owner->name + "' is inactive");
        state->done = true;
        return RoutineHandle(state);
    }
    auto handle = routine.Release();
    handle.promise().owner = this;
    routines.push_back({handle, state, false, false});
    Resume(routines.size() - 1);
    // A routine that deactivated its own object has ended; the frame's routine pass visits only
    // active objects, so its slot is cleared here.
    if (!owner->activeInHierarchy()) CompactRoutines();
    return RoutineHandle(state);
}

// A coroutine frame must not be destroyed while it executes, so a running routine is only marked
// here and Resume finishes it once it suspends.
void Behaviour::StopRoutine(const RoutineHandle& h) {
    for (auto& r : routines)
        if (r.state == h.shared()) {
            if (r.running)
                r.stopRequested = true;
            else
                Finish(r);
        }
    CompactRoutines();
}

void Behaviour::StopAllRoutines() {
    for (auto& r : routines) {
        if (r.running)
            r.stopRequested = true;
        else
            Finish(r);
    }
    CompactRoutines();
}

void Behaviour::Finish(Routine& r) {
    if (!r.handle) return;
    r.state->done = true;
    r.handle.destroy();
    r.handle = {};
}

void Behaviour::CompactRoutines() {
    // Never shrink while one of them runs: its slot index is still in use up the stack.
    if (std::any_of(routines.begin(), routines.end(), [](const Routine& r) { return r.running; })) return;
    routines.erase(
        std::remove_if(routines.begin(), routines.end(), [](const Routine& r) { return !r.handle; }),
        routines.end());
}

bool Behaviour::Ready(const Routine& r) const {
    if (!r.handle || r.running) return false;
    auto& p = r.handle.promise();
    const Time& t = owner->world().time;
    switch (p.waitKind) {
        case StagedRoutine::WaitKind::None:
            return true;
        case StagedRoutine::WaitKind::Seconds:
            // The tolerance absorbs small rounding errors: with resumeAt at 2.0, a time of
            // 1.9999995 is enough.
            return p.suspendedFrame < t.frameCount && t.time + 1e-6 >= p.resumeAt;
        case StagedRoutine::WaitKind::NextFrame:
            return p.suspendedFrame < t.frameCount;
        case StagedRoutine::WaitKind::While:
            return p.suspendedFrame < t.frameCount && !p.predicate();
        case StagedRoutine::WaitKind::Until:
            return p.suspendedFrame < t.frameCount && p.predicate();
        case StagedRoutine::WaitKind::Routine:
            return p.suspendedFrame < t.frameCount && (!p.awaited || p.awaited->done);
    }
    return false;
}

void Behaviour::Resume(std::size_t index) {
    routines[index].running = true;
    auto handle = routines[index].handle;
    handle.promise().waitKind = StagedRoutine::WaitKind::None;
    handle.resume();
    // The vector may have grown while it ran (routines started from routines).
    Routine& r = routines[index];
    r.running = false;
    // Written before Finish, which destroys the frame and the promise inside it.
    handle.promise().suspendedFrame = owner->world().time.frameCount;
    if (handle.done() || r.stopRequested) Finish(r);
}

void Behaviour::ResumeRoutines() {
    // Routines started during this pass are already past their first wait; they are not
    // resumed again in the same frame (Ready checks the frame they suspended in).
    for (std::size_t i = 0; i < routines.size(); ++i) {
        // Tested again for each slot because a resumed routine can deactivate its own object.
        if (!owner->activeInHierarchy()) break;
        if (Ready(routines[i])) Resume(i);
    }
    CompactRoutines();
}

}  // namespace lr::platform
