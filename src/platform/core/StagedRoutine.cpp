/*
 * Supplies recycled memory for routine frames and turns each co_await into a wait condition stored
 * in the promise. TakeBlock and GiveBlock share per-thread free lists, one for each size class.
 * The await_transform overloads set waitKind with the field that goes with it and always suspend,
 * even if the condition already holds.
 */
#include "platform/core/StagedRoutine.h"

#include <array>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/core/Behaviour.h"
#include "platform/core/World.h"

namespace lr::platform {

namespace {

// Blocks handed back, by size class. Frames larger than the last class come from and
// go back to the heap directly.
constexpr std::size_t kFrameGrain = 64;
// Classes 1 to 63 are pooled, so the largest recycled block is 63 * 64 = 4032 bytes.
constexpr std::size_t kFrameClasses = 64;

// The link is written into the spare block itself, so the lists need no memory of their own.
struct SpareFrame {
    SpareFrame* next;
};

struct SpareFrames {
    std::array<SpareFrame*, kFrameClasses> heads{};
    ~SpareFrames() {
        for (SpareFrame*& head : heads)
            while (head) {
                // Read before the block that holds it is freed.
                SpareFrame* next = head->next;
                ::operator delete(static_cast<void*>(head));
                head = next;
            }
    }
};

// One set per thread needs no locking; a block joins the list of the thread that gives it back.
SpareFrames& Spares() {
    thread_local SpareFrames spares;
    return spares;
}

// Rounds up to whole grains: 64 bytes give class 1, 65 to 128 give class 2.
std::size_t FrameClass(std::size_t size) {
    return (size + kFrameGrain - 1) / kFrameGrain;
}

}  // namespace

void* detail::TakeBlock(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    SpareFrame*& head = Spares().heads[c];
    if (SpareFrame* frame = head) {
        head = frame->next;
        return frame;
    }
    // Allocates the full class size, not the requested one, so the block fits later requests of
    // its class: 100 bytes take 128 and can serve 120 next.
    return ::operator new(c* kFrameGrain);
}

// The size must be the one passed to TakeBlock, because it alone decides between the free list and
// the heap.
void detail::GiveBlock(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    SpareFrame*& head = Spares().heads[c];
    head = ::new (frame) SpareFrame{head};
}

void* StagedRoutine::promise_type::operator new(std::size_t size) {
    return detail::TakeBlock(size);
}

void StagedRoutine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    detail::GiveBlock(frame, size);
}

void StagedRoutine::promise_type::unhandled_exception() {
    // The game never throws; an escaped exception is a programming fault.
    std::fprintf(stderr, "error: exception escaped a staged routine\n");
    std::terminate();
}

coro::suspend_always StagedRoutine::promise_type::await_transform(WaitSeconds w) {
    waitKind = WaitKind::Seconds;
    // An absolute moment on the scaled clock: waiting 2.5 seconds at time 10 gives 12.5. The owner
    // must be set before the routine body runs.
    resumeAt = owner->world().time.time + static_cast<double>(w.seconds);
    return {};
}

coro::suspend_always StagedRoutine::promise_type::await_transform(WaitWhile w) {
    waitKind = WaitKind::While;
    predicate = std::move(w.predicate);
    return {};
}

coro::suspend_always StagedRoutine::promise_type::await_transform(WaitUntil w) {
    waitKind = WaitKind::Until;
    predicate = std::move(w.predicate);
    return {};
}

coro::suspend_always StagedRoutine::promise_type::await_transform(NextFrame) {
    waitKind = WaitKind::NextFrame;
    return {};
}

coro::suspend_always StagedRoutine::promise_type::await_transform(RoutineHandle h) {
    waitKind = WaitKind::Routine;
    // Sharing the state keeps its done flag readable after the awaited routine has ended.
    awaited = h.shared();
    return {};
}

coro::suspend_always StagedRoutine::promise_type::await_transform(StagedRoutine&& child) {
    // The child is started before this routine's own wait is recorded, and its handle supplies the
    // state to wait on.
    RoutineHandle h = owner->StartRoutine(std::move(child));
    waitKind = WaitKind::Routine;
    awaited = h.shared();
    return {};
}

}  // namespace lr::platform
