#include "platform/core/StagedRoutine.h"

#include <cstdio>
#include <exception>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace lr::platform {

void StagedRoutine::promise_type::unhandled_exception() {
    // The game never throws; an escaped exception is a programming fault.
    std::fprintf(stderr, "error: exception escaped a staged routine\n");
    std::terminate();
}

std::suspend_always StagedRoutine::promise_type::await_transform(WaitSeconds w) {
    waitKind = WaitKind::Seconds;
    resumeAt = owner->world().time.time + static_cast<double>(w.seconds);
    return {};
}

std::suspend_always StagedRoutine::promise_type::await_transform(WaitWhile w) {
    waitKind = WaitKind::While;
    predicate = std::move(w.predicate);
    return {};
}

std::suspend_always StagedRoutine::promise_type::await_transform(WaitUntil w) {
    waitKind = WaitKind::Until;
    predicate = std::move(w.predicate);
    return {};
}

std::suspend_always StagedRoutine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::NextFrame;
    return {};
}

std::suspend_always StagedRoutine::promise_type::await_transform(RoutineHandle h) {
    waitKind = WaitKind::Routine;
    awaited = h.shared();
    return {};
}

std::suspend_always StagedRoutine::promise_type::await_transform(StagedRoutine&& child) {
    RoutineHandle h = owner->StartRoutine(std::move(child));
    waitKind = WaitKind::Routine;
    awaited = h.shared();
    return {};
}

}  // namespace lr::platform
