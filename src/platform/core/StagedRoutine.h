#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/Coroutine.h"

namespace lr::platform {

class Behaviour;

// Waits a routine can make. WaitSeconds counts scaled game time; the others are checked once
// per frame whatever the time scale (a tutorial waits for a touch while the game is paused).
struct WaitSeconds {
    float seconds;
};
struct WaitWhile {
    std::function<bool()> predicate;
};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct NextFrame {};

namespace detail {
// Blocks recycled by size for routine frames and their shared states (allocated when a
// routine starts, freed when it ends: per event, so kept rather than returned to the heap).
void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;

template <class T>
struct RecyclingAllocator {
    using value_type = T;
    RecyclingAllocator() = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(TakeBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }
};
}  // namespace detail

// Shared between a running routine and the handles given out for it.
struct RoutineState {
    bool done = false;
};

// A handle on a started routine: ask whether it still runs, or co_await it from another one.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}
    bool IsRunning() const { return state && !state->done; }
    explicit operator bool() const { return state != nullptr; }
    const std::shared_ptr<RoutineState>& shared() const { return state; }

private:
    std::shared_ptr<RoutineState> state;
};

// A multi-frame routine owned by a behaviour (C++20 coroutine). Created suspended; the owner's
// StartRoutine registers it and runs it at once up to its first wait.
class [[nodiscard]] StagedRoutine {
public:
    enum class WaitKind { None, Seconds, While, Until, NextFrame, Routine };

    struct promise_type {
        WaitKind waitKind = WaitKind::None;
        double resumeAt = 0;                    // scaled time, for WaitSeconds
        long long suspendedFrame = -1;          // frame in which the routine last suspended
        std::function<bool()> predicate;        // WaitWhile / WaitUntil
        std::shared_ptr<RoutineState> awaited;  // a routine being waited for
        Behaviour* owner = nullptr;

        // Frames are recycled by size: a routine started for each event (a salvo, a fade)
        // allocates nothing once one of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        StagedRoutine get_return_object() {
            return StagedRoutine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        coro::suspend_always await_transform(WaitSeconds w);
        coro::suspend_always await_transform(WaitWhile w);
        coro::suspend_always await_transform(WaitUntil w);
        coro::suspend_always await_transform(NextFrame);
        coro::suspend_always await_transform(RoutineHandle h);
        // co_await Child(): start it on the same owner and wait until it ends.
        coro::suspend_always await_transform(StagedRoutine&& child);
    };

    using Handle = coro::coroutine_handle<promise_type>;

    StagedRoutine() = default;
    explicit StagedRoutine(Handle h) : handle(h) {}
    StagedRoutine(StagedRoutine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
    StagedRoutine& operator=(StagedRoutine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle = std::exchange(o.handle, {});
        }
        return *this;
    }
    StagedRoutine(const StagedRoutine&) = delete;
    StagedRoutine& operator=(const StagedRoutine&) = delete;
    ~StagedRoutine() { Reset(); }

    Handle Release() { return std::exchange(handle, {}); }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    void Reset() {
        if (handle) handle.destroy();
        handle = {};
    }
    Handle handle{};
};

}  // namespace lr::platform
