#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/ControllerDefinition.h"
#include "platform/core/Behaviour.h"

namespace lr::platform {

class AnimationSystem;
class SceneObject;

// Plays an authored state machine (see anim::Controller in ControllerBuilder.h) on its object:
// the current state's clip is sampled every frame by the AnimationSystem, after the frame's
// routines; during a transition both clips play and their poses blend. Properties that no
// clip of the moment animates are left as they are, so code may move them freely.
//
// Triggers latch until a transition consumes them or ResetTrigger. Transitions are checked
// once per frame, before the clips advance, while no transition plays: a trigger set during a
// transition waits for it to end. A blend lerps positions, scales, colours and fields of view,
// slerps rotations, and flips active flags half way. Unknown parameter and state names log a
// warning and are ignored.
class AnimationController : public Behaviour {
public:
    // authored
    std::shared_ptr<const ControllerDefinition> definition;
    // Multiplies clip time and transition time (2 = everything twice as fast; 0 holds).
    float speed = 1;
    // Advance on unscaled real time: screens that move while the game is paused.
    bool useRealTime = false;
    // An object that is deactivated and activated again starts over from the entry state with
    // the parameters' starting values (a pooled pickup comes back spinning, not collected);
    // true resumes where it stopped instead. Clearing `enabled` only freezes, either way.
    bool keepStateWhenInactive = false;

    AnimationController() = default;
    explicit AnimationController(std::shared_ptr<const ControllerDefinition> def)
        : definition(std::move(def)) {}
    ~AnimationController() override;

    // parameters
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // Whether a trigger is latched (not yet consumed).
    bool GetTrigger(std::string_view name) const;

    // queries; layer 0 is the only layer
    bool IsInTransition(int layer = 0) const;
    const std::string& CurrentStateName() const;  // the source state while a transition plays
    bool IsState(std::string_view name) const;
    const std::string& CurrentTransitionName() const;  // "From -> To", "" when none plays
    bool IsInTransitionNamed(std::string_view name) const;
    // Seconds into the current state's clip, and as a fraction of its length (keeps growing
    // past 1 for a clip that does not loop; 1 at once for a clip of length 0).
    float StateTime() const { return stateTime; }
    float NormalizedTime() const;
    // Progress of the playing transition, 0..1 (0 when none plays).
    float TransitionProgress() const { return transitionIndex >= 0 ? transitionProgress : 0.0f; }

    // Jumps to the state's start, cancelling a playing transition, and applies its pose now.
    void Play(std::string_view stateName);

    // The operation a clip event of this name calls, after the frame's pose is applied.
    // Re-binding replaces it; an event that fires with nothing bound logs one warning.
    void BindEvent(std::string eventName, std::function<void()> action);
    // BindEvent("OnFadeIn", fader, &Fader::OnFadeIn). The receiver must outlive the controller
    // (a behaviour of the same object or of an ancestor).
    template <class T>
    void BindEvent(std::string eventName, T& receiver, void (T::*operation)()) {
        BindEvent(std::move(eventName), [&receiver, operation] { (receiver.*operation)(); });
    }

    // Advances by `seconds` of this controller's clock (before `speed`): what the
    // AnimationSystem does every frame with the scaled or the real frame time.
    void Advance(float seconds);

    void OnCreate() override;
    void Reserve() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct ChannelState {
        glm::vec4 from{0.0f};  // blend source: the old clip's value, or the value found at the start
        glm::vec4 to{0.0f};
        bool hasFrom = false;
        bool hasTo = false;
        bool captured = false;  // `from` holds the value the target had when the transition began
        bool warned = false;    // a missing target is reported once
    };
    struct EventBinding {
        std::string name;
        // Shared so that an event handler may re-bind events while it runs.
        std::shared_ptr<std::function<void()>> action;
    };

    // (Re)binds to `definition` when it changed since the last call; false without a playable one.
    bool Bind() const;
    void Rebind();
    void EnterState(int state);
    void StartTransition(int transition);
    void TryTransitions();
    bool TransitionReady(const AnimTransition& t) const;
    void CollectEvents(const ClipDefinition& clip, float from, float to, bool fresh);
    void ApplyPose();
    void SampleClip(const ClipDefinition& clip, float time, bool intoTarget);
    SceneObject* Target(int channel);
    bool ReadChannel(int channel, glm::vec4& out);
    void WriteChannel(int channel, const glm::vec4& value);
    void FireEvents();
    void Warn(std::string_view what, std::string_view name) const;

    friend class AnimationSystem;

    // run-time
    const ControllerDefinition* bound = nullptr;
    std::vector<std::uint8_t> parameterValues;
    int stateIndex = -1;
    float stateTime = 0;
    float previousStateTime = 0;  // stateTime before the last advance
    bool stateFresh = true;       // not advanced since entered: events at time 0 are due
    bool targetFresh = true;
    int transitionIndex = -1;
    int transitionSource = -1;
    int transitionTarget = -1;
    float transitionProgress = 0;
    float targetTime = 0;
    std::vector<ChannelState> channels;
    std::vector<EventBinding> bindings;
    std::vector<int> eventActions;            // event index -> bindings index, -1 when unbound
    std::vector<std::uint8_t> warnedUnbound;  // per event index
    std::vector<int> pendingEvents;           // fired this frame, dispatched after the pose
    AnimationSystem* registeredWith = nullptr;
    bool wasDeactivated = false;
};

}  // namespace lr::platform
