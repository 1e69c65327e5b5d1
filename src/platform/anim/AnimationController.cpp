/*
 * Turns an authored state machine into values written onto scene objects. Parameter calls, Play
 * and Advance start with Bind, which calls Rebind when the definition pointer has changed; that
 * resets the parameters and enters the entry state. Advance is the frame step: it looks for a
 * transition, collects the clip events of the elapsed window, moves the clocks, applies the pose
 * and fires the events last. Parameter, channel and event vectors are indexed as in the bound
 * definition. While a transition plays, stateIndex stays on the source state and the target runs
 * on its own clock.
 */
#include "platform/anim/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/AnimationSystem.h"
#include "platform/core/Animatable.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace lr::platform {

namespace {

// The name queries return references, so the "none" answer needs a string that outlives the call.
const std::string kNoName;

// The glm constructor takes w first, while the vec4 keeps it last; FromQuat is the inverse.
glm::quat ToQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Mixes a into b by weight w, 0 giving a and 1 giving b. Both key sampling and transitions use it.
glm::vec4 Blend(AnimProperty property, const glm::vec4& a, const glm::vec4& b, float w) {
    switch (property) {
        case AnimProperty::Rotation:
            return FromQuat(glm::slerp(ToQuat(a), ToQuat(b), w));
        case AnimProperty::Active:
            // A flag cannot be half set: it flips half way.
            return w < 0.5f ? a : b;
        default:
            return a + (b - a) * w;
    }
}

// Needs at least one key, with times ascending. Outside the keys the end values hold, which also
// guarantees that key i + 1 exists below. With keys at 0, 1 and 3 and t = 2, the walk stops at i =
// 1 and u = (2 - 1) / 2 = 0.5.
glm::vec4 SampleTrack(const AnimTrack& track, float t) {
    const auto& times = track.times;
    const auto& values = track.values;
    if (t <= times.front()) return values.front();
    if (t >= times.back()) return values.back();
    // Keys are few per track: a linear walk beats a binary search here.
    std::size_t i = 0;
    while (i + 1 < times.size() && times[i + 1] <= t) ++i;
    // Between keys a flag holds the earlier key's value until the next key is reached, without the
    // half-way flip that Blend would give.
    if (track.property == AnimProperty::Active) return values[i];
    const float span = times[i + 1] - times[i];
    const float u = span > 0 ? (t - times[i]) / span : 1.0f;
    return Blend(track.property, values[i], values[i + 1], u);
}

// Maps a clock that keeps growing into the clip. For length 2 and time 5, a looping clip gives 1
// and any other holds its end at 2. The length test also keeps fmod from dividing by zero.
float LocalTime(const ClipDefinition& clip, float time) {
    if (clip.length <= 0) return 0;
    if (clip.loop) return std::fmod(time, clip.length);
    return std::min(time, clip.length);
}

// Finds the first behaviour on the object that also implements T. The cast goes sideways from
// Behaviour to an interface, hence dynamic_cast; null means that none does.
template <class T>
T* CrossCast(const SceneObject& o) {
    for (const auto& b : o.Behaviours())
        if (auto* t = dynamic_cast<T*>(b.get())) return t;
    return nullptr;
}

}  // namespace

// The system must not keep a pointer to a dead controller. OnDisable nulls registeredWith, so a
// disabled controller is not unregistered twice.
AnimationController::~AnimationController() {
    if (registeredWith) registeredWith->Unregister(*this);
}

void AnimationController::OnCreate() {
    Bind();
}

// Sizes come from `definition` and not `bound`, so this works before the first Bind. Without a
// definition nothing is reserved.
void AnimationController::Reserve() {
    const ControllerDefinition* d = definition.get();
    if (!d) return;
    parameterValues.reserve(d->parameters.size());
    channels.reserve(d->channels.size());
    eventActions.reserve(d->eventNames.size());
    warnedUnbound.reserve(d->eventNames.size());
    pendingEvents.reserve(d->eventNames.size() * 2 + 8);
}

void AnimationController::OnEnable() {
    // On the first enable wasDeactivated is still false, so a state entered by OnCreate is kept.
    if (wasDeactivated && !keepStateWhenInactive && bound) Rebind();
    wasDeactivated = false;
    if (registeredWith) return;
    registeredWith = &world().GetOrAddSystem<AnimationSystem>();
    registeredWith->Register(*this);
}

void AnimationController::OnDisable() {
    wasDeactivated = true;
    if (!registeredWith) return;
    registeredWith->Unregister(*this);
    registeredWith = nullptr;
}

void AnimationController::Warn(std::string_view what, std::string_view name) const {
    std::string line = "AnimationController on '";
    line += object().name;
    line += "': ";
    line += what;
    // Channels on the controller's own object have an empty path, and their warnings go without
    // the quoted part.
    if (!name.empty()) {
        line += " '";
        line += name;
        line += "'";
    }
    world().log.Warning(line);
}

// ---- binding ----

bool AnimationController::Bind() const {
    // Queries are const for their callers, but the first of them may be what notices a new
    // definition; binding changes no observable state other than catching up with it.
    if (definition.get() != bound) const_cast<AnimationController*>(this)->Rebind();
    // A definition without states is bound but leaves stateIndex at -1: its parameters can be set,
    // while playback and state queries stop here.
    return bound && stateIndex >= 0;
}

// Starts from scratch on the current definition, dropping any transition and undelivered events.
// The `bindings` list survives, since it is kept by name and only its index map is rebuilt.
void AnimationController::Rebind() {
    bound = definition.get();
    transitionIndex = -1;
    stateIndex = -1;
    pendingEvents.clear();
    if (!bound) return;
    const ControllerDefinition& d = *bound;

    if (!d.problems.empty() && !d.problemsReported) {
        // The flag lives in the shared definition, so several controllers playing it log its
        // problems once.
        d.problemsReported = true;
        for (const auto& p : d.problems)
            world().log.Error("Animation controller '" + d.name + "' on '" + object().name + "': " + p);
    }

    parameterValues.assign(d.parameters.size(), 0);
    for (std::size_t i = 0; i < d.parameters.size(); ++i)
        parameterValues[i] = d.parameters[i].defaultValue ? 1 : 0;
    channels.assign(d.channels.size(), ChannelState{});
    eventActions.assign(d.eventNames.size(), -1);
    warnedUnbound.assign(d.eventNames.size(), 0);
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        // A binding whose event this definition lacks stays in the list and is tried again at the
        // next Rebind.
        const int e = d.FindEvent(bindings[b].name);
        if (e >= 0) eventActions[static_cast<std::size_t>(e)] = static_cast<int>(b);
    }
    pendingEvents.reserve(d.eventNames.size() * 2 + 8);

    if (d.states.empty()) return;
    // An entry index out of range is pulled in: with 3 states, 7 becomes 2 and -1 becomes 0. The
    // state has to be entered before ApplyPose, which indexes the states with stateIndex.
    EnterState(std::clamp(d.entryState, 0, static_cast<int>(d.states.size()) - 1));
    ApplyPose();
}

// ---- parameters ----

void AnimationController::SetTrigger(std::string_view name) {
    // Binding first matters when the definition was just replaced: a later Rebind would reset the
    // value set here. The result is ignored because parameters exist even without a playable
    // state.
    Bind();
    const int p = bound ? bound->FindParameter(name) : -1;
    // A boolean's name counts as unknown here, since the kind has to match too.
    if (p < 0 || bound->parameters[static_cast<std::size_t>(p)].kind != AnimParameter::Kind::Trigger)
        return Warn("unknown trigger", name);
    // The latch is a flag and not a count: two calls before a transition consumes it start one
    // transition.
    parameterValues[static_cast<std::size_t>(p)] = 1;
}

// Takes back a latch that nothing has consumed. A transition that already started on it goes on.
void AnimationController::ResetTrigger(std::string_view name) {
    Bind();
    const int p = bound ? bound->FindParameter(name) : -1;
    if (p < 0 || bound->parameters[static_cast<std::size_t>(p)].kind != AnimParameter::Kind::Trigger)
        return Warn("unknown trigger", name);
    parameterValues[static_cast<std::size_t>(p)] = 0;
}

bool AnimationController::GetTrigger(std::string_view name) const {
    Bind();
    const int p = bound ? bound->FindParameter(name) : -1;
    if (p < 0 || bound->parameters[static_cast<std::size_t>(p)].kind != AnimParameter::Kind::Trigger) {
        Warn("unknown trigger", name);
        return false;
    }
    return parameterValues[static_cast<std::size_t>(p)] != 0;
}

// Unlike a trigger, the value stays after a transition has used it, so it can satisfy further
// transitions until it is changed.
void AnimationController::SetBool(std::string_view name, bool value) {
    Bind();
    const int p = bound ? bound->FindParameter(name) : -1;
    if (p < 0 || bound->parameters[static_cast<std::size_t>(p)].kind != AnimParameter::Kind::Bool)
        return Warn("unknown boolean", name);
    parameterValues[static_cast<std::size_t>(p)] = value ? 1 : 0;
}

bool AnimationController::GetBool(std::string_view name) const {
    Bind();
    const int p = bound ? bound->FindParameter(name) : -1;
    if (p < 0 || bound->parameters[static_cast<std::size_t>(p)].kind != AnimParameter::Kind::Bool) {
        Warn("unknown boolean", name);
        return false;
    }
    return parameterValues[static_cast<std::size_t>(p)] != 0;
}

// ---- queries ----

bool AnimationController::IsInTransition(int layer) const {
    // Any other layer answers false without binding.
    return layer == 0 && Bind() && transitionIndex >= 0;
}

const std::string& AnimationController::CurrentStateName() const {
    if (!Bind()) return kNoName;
    return bound->states[static_cast<std::size_t>(stateIndex)].name;
}

// An unknown name warns, while a known state that is not current is a silent false. During a
// transition the source state is the one compared.
bool AnimationController::IsState(std::string_view name) const {
    if (!Bind() || bound->FindState(name) < 0) {
        Warn("unknown state", name);
        return false;
    }
    return bound->states[static_cast<std::size_t>(stateIndex)].name == name;
}

const std::string& AnimationController::CurrentTransitionName() const {
    if (!Bind() || transitionIndex < 0) return kNoName;
    // A transition from AnyState has no fixed source, so the state it actually left is passed in.
    return bound->transitions[static_cast<std::size_t>(transitionIndex)].NameFrom(transitionSource);
}

// The first test keeps an empty name from matching the empty string returned when nothing plays.
bool AnimationController::IsInTransitionNamed(std::string_view name) const {
    return IsInTransition() && CurrentTransitionName() == name;
}

float AnimationController::NormalizedTime() const {
    if (!Bind()) return 0;
    const float length = bound->states[static_cast<std::size_t>(stateIndex)].clip.length;
    // The 1 for an empty clip lets a transition with an exit time up to 1 leave at the next check.
    return length > 0 ? stateTime / length : 1.0f;
}

// ---- playback ----

void AnimationController::Play(std::string_view stateName) {
    if (!Bind()) return Warn("unknown state", stateName);
    const int s = bound->FindState(stateName);
    if (s < 0) return Warn("unknown state", stateName);
    // Latched triggers are kept, and events at time 0 wait for the next Advance.
    EnterState(s);
    ApplyPose();
}

void AnimationController::BindEvent(std::string eventName, std::function<void()> action) {
    auto shared = std::make_shared<std::function<void()>>(std::move(action));
    for (auto& b : bindings)
        if (b.name == eventName) {
            // The entry keeps its index, so eventActions needs no update.
            b.action = std::move(shared);
            return;
        }
    bindings.push_back({std::move(eventName), std::move(shared)});
    // With nothing bound yet, Rebind fills in the map later.
    if (bound) {
        const int e = bound->FindEvent(bindings.back().name);
        if (e >= 0) eventActions[static_cast<std::size_t>(e)] = static_cast<int>(bindings.size() - 1);
    }
}

// Also ends a playing transition, whose target fields are then ignored until StartTransition sets
// them again.
void AnimationController::EnterState(int state) {
    stateIndex = state;
    stateTime = 0;
    previousStateTime = 0;
    stateFresh = true;
    transitionIndex = -1;
}

// All conditions must hold, and the exit time, if there is one, must be reached. With neither, the
// transition is ready at once. The time tested is the one before this frame's advance.
bool AnimationController::TransitionReady(const AnimTransition& t) const {
    for (const AnimCondition& c : t.conditions) {
        const bool set = parameterValues[static_cast<std::size_t>(c.parameter)] != 0;
        if (set != c.value) return false;
    }
    if (!t.hasExitTime) return true;
    const ClipDefinition& clip = bound->states[static_cast<std::size_t>(stateIndex)].clip;
    const float n = NormalizedTime();
    if (n < t.exitTime) return false;
    // Here the exit time is a plain threshold: on a looping clip 1.5 means one and a half
    // iterations, and the transition stays ready from then on.
    if (!clip.loop || clip.length <= 0 || t.exitTime >= 1) return true;
    // A looping clip offers its exit point once per iteration: ready from that point to the
    // end of the iteration, or when the last advance wrapped past it.
    const float previous = previousStateTime / clip.length;
    // With exitTime 0.75 and a 2 s loop, 1.5 s to 2 s is ready. At 2.2 s n is 1.1 and its fraction
    // 0.1 is too small, but coming from 1.4 s the floor went from 0 to 1, so the skipped exit
    // point still counts. At 2.4 s, coming from 2.2 s, it is not ready again until 3.5 s.
    return n - std::floor(n) >= t.exitTime || std::floor(n) != std::floor(previous);
}

// Starts at most one transition, the first ready one in definition order, so that order is the
// priority.
void AnimationController::TryTransitions() {
    const auto& transitions = bound->transitions;
    for (std::size_t i = 0; i < transitions.size(); ++i) {
        const AnimTransition& t = transitions[i];
        // An AnyState transition into the current state is passed over, otherwise it could keep
        // restarting that state. Other transitions must leave from the current state.
        if (t.from == AnimTransition::AnyState ? t.to == stateIndex : t.from != stateIndex) continue;
        if (!TransitionReady(t)) continue;
        StartTransition(static_cast<int>(i));
        return;
    }
}

void AnimationController::StartTransition(int index) {
    const AnimTransition& t = bound->transitions[static_cast<std::size_t>(index)];
    // Only triggers named by this transition are consumed; others stay latched for later checks.
    for (const AnimCondition& c : t.conditions)
        if (bound->parameters[static_cast<std::size_t>(c.parameter)].kind == AnimParameter::Kind::Trigger)
            parameterValues[static_cast<std::size_t>(c.parameter)] = 0;
    // Switching at once also means Advance never divides by a zero duration.
    if (t.duration <= 0) {
        EnterState(t.to);
        return;
    }
    transitionSource = stateIndex;
    transitionTarget = t.to;
    transitionProgress = 0;
    targetTime = 0;
    targetFresh = true;

    // What the new clip animates and the old one does not blends from where it stands now.
    for (auto& c : channels) {
        c.captured = false;
        c.hasFrom = false;
    }
    // hasFrom serves here as a mark for what the old clip animates; ApplyPose clears and refills
    // it.
    for (const AnimTrack& track : bound->states[static_cast<std::size_t>(transitionSource)].clip.tracks)
        channels[static_cast<std::size_t>(track.channel)].hasFrom = true;
    for (const AnimTrack& track : bound->states[static_cast<std::size_t>(transitionTarget)].clip.tracks) {
        ChannelState& c = channels[static_cast<std::size_t>(track.channel)];
        // If the target cannot be read, captured stays false and ApplyPose uses the new clip's
        // value from the start.
        if (!c.hasFrom) c.captured = ReadChannel(track.channel, c.from);
    }
    transitionIndex = index;
}

// Queues the events between two clip times for FireEvents. Times are unwrapped, so a looping clip
// is searched iteration by iteration.
void AnimationController::CollectEvents(const ClipDefinition& clip, float from, float to, bool fresh) {
    if (clip.events.empty()) return;
    // The window excludes `from` and includes `to`, so an event on a frame boundary fires once:
    // one at 0.5 is due in 0.4 to 0.5 but not in 0.5 to 0.6. A fresh clip includes `from`, or
    // events at time 0 would be lost.
    auto due = [&](float at) { return (at > from || (fresh && at == from)) && at <= to; };
    if (!clip.loop || clip.length <= 0) {
        for (const ClipEvent& e : clip.events)
            if (due(e.time)) pendingEvents.push_back(e.eventIndex);
        return;
    }
    // A long frame may pass several iterations of a short loop; a bound keeps a stalled
    // frame from flooding the handlers.
    const float first = std::floor(from / clip.length);
    // For length 1 and a window from 0.9 to 2.3, k runs from 0 to 2, and an event at 0.2 is due at
    // 1.2 and 2.2. The bound allows 17 iterations at most.
    const float last = std::min(std::floor(to / clip.length), first + 16);
    for (float k = first; k <= last; k += 1) {
        const float base = k * clip.length;
        for (const ClipEvent& e : clip.events)
            if (due(base + e.time)) pendingEvents.push_back(e.eventIndex);
    }
}

void AnimationController::Advance(float seconds) {
    if (!Bind()) return;
    // A negative speed holds the clocks instead of running them backwards. A zero step still
    // checks transitions and fires a fresh state's events at time 0.
    const float dt = std::max(0.0f, seconds * speed);
    // A transition without duration has already changed stateIndex when this returns, and the new
    // state then gets this frame's whole step.
    if (transitionIndex < 0) TryTransitions();

    if (transitionIndex >= 0) {
        const AnimTransition& t = bound->transitions[static_cast<std::size_t>(transitionIndex)];
        // Both windows are read before the clocks move, and the source clip's events are queued
        // ahead of the target's.
        CollectEvents(bound->states[static_cast<std::size_t>(transitionSource)].clip, stateTime,
                      stateTime + dt, stateFresh);
        CollectEvents(bound->states[static_cast<std::size_t>(transitionTarget)].clip, targetTime,
                      targetTime + dt, targetFresh);
        previousStateTime = stateTime;
        stateTime += dt;
        targetTime += dt;
        stateFresh = targetFresh = false;
        // With a duration of 0.25 and steps of 0.1, progress goes 0.4, 0.8 and then 1, capped.
        transitionProgress = std::min(1.0f, transitionProgress + dt / t.duration);
        if (transitionProgress >= 1.0f) {
            // EnterState zeroes the clock, so the target's time is saved first and its clip goes
            // on without a jump; in the example above it continues from 0.3.
            const float carried = targetTime;
            EnterState(transitionTarget);
            // Setting both times keeps the exit test from seeing a wrap that did not happen. The
            // state is not fresh, as an event exactly at the carried time was collected above.
            stateTime = previousStateTime = carried;
            stateFresh = false;
        }
    } else {
        CollectEvents(bound->states[static_cast<std::size_t>(stateIndex)].clip, stateTime, stateTime + dt,
                      stateFresh);
        previousStateTime = stateTime;
        stateTime += dt;
        stateFresh = false;
    }

    ApplyPose();
    // Comes last because a handler may call Play or replace the definition, which would change the
    // state used above.
    FireEvents();
}

// ---- pose ----

void AnimationController::SampleClip(const ClipDefinition& clip, float time, bool intoTarget) {
    const float t = LocalTime(clip, time);
    for (const AnimTrack& track : clip.tracks) {
        ChannelState& c = channels[static_cast<std::size_t>(track.channel)];
        const glm::vec4 v = SampleTrack(track, t);
        // Outside a transition the current clip is sampled into `to` as well; `from` is for the
        // source of a blend.
        if (intoTarget) {
            c.to = v;
            c.hasTo = true;
        } else {
            c.from = v;
            c.hasFrom = true;
        }
    }
}

void AnimationController::ApplyPose() {
    // These flags say which clips supply a value for this pose. `captured` is left alone, as it
    // must last for the whole transition.
    for (auto& c : channels) c.hasFrom = c.hasTo = false;
    const auto& d = *bound;
    if (transitionIndex < 0) {
        SampleClip(d.states[static_cast<std::size_t>(stateIndex)].clip, stateTime, true);
        for (std::size_t i = 0; i < channels.size(); ++i)
            if (channels[i].hasTo) WriteChannel(static_cast<int>(i), channels[i].to);
        return;
    }
    SampleClip(d.states[static_cast<std::size_t>(transitionSource)].clip, stateTime, false);
    SampleClip(d.states[static_cast<std::size_t>(transitionTarget)].clip, targetTime, true);
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const ChannelState& c = channels[i];
        const AnimProperty property = d.channels[i].property;
        if (c.hasTo) {
            // The blend starts from the old clip's value or the captured one. With neither, start
            // equals the end and the new value applies at full strength.
            const glm::vec4 start = (c.hasFrom || c.captured) ? c.from : c.to;
            WriteChannel(static_cast<int>(i), Blend(property, start, c.to, transitionProgress));
        } else if (c.hasFrom) {
            // A channel that only the old clip animates follows that clip until the transition
            // ends, and is then left at its last value.
            WriteChannel(static_cast<int>(i), c.from);
        }
    }
}

SceneObject* AnimationController::Target(int channel) {
    const std::string& path = bound->channels[static_cast<std::size_t>(channel)].path;
    // Looked up every time rather than cached: children come and go (a car model is mounted
    // at start, pickups are re-parented), and a stale pointer would outlive its object.
    SceneObject* o = path.empty() ? &object() : object().Find(path);
    ChannelState& c = channels[static_cast<std::size_t>(channel)];
    // The flag is shared with WriteChannel, so a channel warns once, for a missing object or a
    // missing component, until the next Rebind.
    if (!o && !c.warned) {
        c.warned = true;
        Warn("no object at path", path);
    }
    return o;
}

// Packs the current value as WriteChannel unpacks it, with single numbers in x. False means no
// object, or no component that has the property.
bool AnimationController::ReadChannel(int channel, glm::vec4& out) {
    SceneObject* o = Target(channel);
    if (!o) return false;
    switch (bound->channels[static_cast<std::size_t>(channel)].property) {
        case AnimProperty::Position:
            out = glm::vec4(o->transform.localPosition, 0);
            return true;
        case AnimProperty::Rotation:
            out = FromQuat(o->transform.localRotation);
            return true;
        case AnimProperty::Scale:
            out = glm::vec4(o->transform.localScale, 0);
            return true;
        case AnimProperty::Active:
            out = glm::vec4(o->activeSelf() ? 1.0f : 0.0f, 0, 0, 0);
            return true;
        case AnimProperty::Color:
            if (auto* a = CrossCast<ColorAnimatable>(*o)) {
                out = a->AnimatedColor();
                return true;
            }
            return false;
        case AnimProperty::Alpha:
            if (auto* a = CrossCast<ColorAnimatable>(*o)) {
                out = glm::vec4(a->AnimatedColor().a, 0, 0, 0);
                return true;
            }
            return false;
        case AnimProperty::FieldOfView:
            if (auto* a = CrossCast<FieldOfViewAnimatable>(*o)) {
                out = glm::vec4(a->AnimatedFieldOfView(), 0, 0, 0);
                return true;
            }
            return false;
    }
    return false;
}

void AnimationController::WriteChannel(int channel, const glm::vec4& v) {
    SceneObject* o = Target(channel);
    if (!o) return;
    ChannelState& c = channels[static_cast<std::size_t>(channel)];
    auto missing = [&](const char* what) {
        if (c.warned) return;
        c.warned = true;
        Warn(what, bound->channels[static_cast<std::size_t>(channel)].path);
    };
    switch (bound->channels[static_cast<std::size_t>(channel)].property) {
        case AnimProperty::Position:
            o->transform.localPosition = glm::vec3(v);
            return;
        case AnimProperty::Rotation:
            // Values at or beyond the end keys come through as authored, without a slerp, so unit
            // length is not a given.
            o->transform.localRotation = glm::normalize(ToQuat(v));
            return;
        case AnimProperty::Scale:
            o->transform.localScale = glm::vec3(v);
            return;
        case AnimProperty::Active:
            // Flags travel as floats, and 0.5 splits them back into off and on.
            o->SetActive(v.x >= 0.5f);
            return;
        case AnimProperty::Color:
            if (auto* a = CrossCast<ColorAnimatable>(*o))
                a->SetAnimatedColor(v);
            else
                missing("no colour to animate at");
            return;
        case AnimProperty::Alpha:
            if (auto* a = CrossCast<ColorAnimatable>(*o)) {
                // The colour is read back first so that only its alpha changes. Channels are
                // written in index order, so where a Color and an Alpha channel share an object,
                // the later one decides the alpha.
                Color col = a->AnimatedColor();
                col.a = v.x;
                a->SetAnimatedColor(col);
            } else {
                missing("no colour to animate at");
            }
            return;
        case AnimProperty::FieldOfView:
            if (auto* a = CrossCast<FieldOfViewAnimatable>(*o))
                a->SetAnimatedFieldOfView(v.x);
            else
                missing("no field of view to animate at");
            return;
    }
}

void AnimationController::FireEvents() {
    // A handler that calls Play leaves `bound` unchanged, so the remaining events of the frame
    // still go out.
    const ControllerDefinition* playing = bound;
    // Index loop: a handler that gives this controller a new definition empties the list.
    for (std::size_t i = 0; i < pendingEvents.size() && bound == playing; ++i) {
        const auto e = static_cast<std::size_t>(pendingEvents[i]);
        const int b = eventActions[e];
        if (b < 0) {
            if (!warnedUnbound[e]) {
                warnedUnbound[e] = 1;
                Warn("nothing bound to the event", bound->eventNames[e]);
            }
            continue;
        }
        // Copies the pointer because a handler that calls BindEvent may make `bindings` grow and
        // move, or replace this very action.
        const auto action = bindings[static_cast<std::size_t>(b)].action;
        // An empty function counts as bound, so it silences the event without a warning.
        if (*action) (*action)();
    }
    pendingEvents.clear();
}

}  // namespace lr::platform
