#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/StagedRoutine.h"

namespace lr::platform {

class SceneObject;
class Transform;
class World;
class BoxCollider;
class DebugGui;

// A piece of behaviour attached to a scene object. The engine calls the On* hooks at the
// points of the frame described in World::Tick.
class Behaviour {
public:
    bool enabled = true;

    Behaviour() = default;
    Behaviour(const Behaviour&) = delete;
    Behaviour& operator=(const Behaviour&) = delete;
    virtual ~Behaviour();

    SceneObject& object() const { return *owner; }
    Transform& transform() const;
    World& world() const;
    // Defined with SceneObject, inline: content asks it of many behaviours on every frame.
    bool isActiveAndEnabled() const;

    template <class T>
    T* Get() const;

    // Registers the routine on this behaviour and runs it at once up to its first wait.
    RoutineHandle StartRoutine(StagedRoutine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    bool HasRoutines() const { return !routines.empty(); }

    // When the object is created (first active in the hierarchy).
    virtual void OnCreate() {}
    // When the object is built, active or not: room for what OnCreate will set up, so that an
    // object first shown in the middle of play (a dead screen, a pooled pickup) allocates
    // nothing then. Changes nothing observable.
    virtual void Reserve() {}
    // Once, before the first Update while active and enabled.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    // After all movement of the frame.
    virtual void OnLateUpdate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(BoxCollider& /*other*/) {}
    virtual void OnCollisionEnter(BoxCollider& /*other*/) {}
    virtual void OnDebugGui(DebugGui& /*gui*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    bool created() const { return isCreated; }
    bool started() const { return isStarted; }

protected:
    // For Reserve: room for `count` more routines running at once on this behaviour, and as
    // many frames of the routine `make()` returns set aside for them. The routines are made
    // (suspended: nothing of them runs) and dropped when the objects being built are done, so
    // their frames wait on the recycling lists together with every other one set aside by then,
    // and starting them in play allocates nothing.
    template <class Make>
    void ReserveRoutines(std::size_t count, Make&& make) {
        ReserveRoutineSlots(count);
        for (std::size_t i = 0; i < count; ++i) HoldRoutine(make());
    }

private:
    void ReserveRoutineSlots(std::size_t count);
    void HoldRoutine(StagedRoutine routine);

    friend class SceneObject;
    friend class World;

    struct Routine {
        StagedRoutine::Handle handle;
        std::shared_ptr<RoutineState> state;
        bool running = false;  // executing right now: never destroyed from inside itself
        bool stopRequested = false;
    };

    bool Ready(const Routine& r) const;
    void ResumeRoutines();
    void Resume(std::size_t index);
    void Finish(Routine& r);
    void CompactRoutines();

    SceneObject* owner = nullptr;
    // Registration order: the order of every pass of the frame.
    std::uint64_t order = 0;
    bool inActiveList = false;  // in the world's list of behaviours active in the hierarchy
    bool isCreated = false;
    bool isStarted = false;
    bool isEnabledNotified = false;  // OnEnable sent and not yet matched by OnDisable
    std::vector<Routine> routines;
};

}  // namespace lr::platform
