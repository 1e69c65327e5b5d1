/*
 * Turns chained authoring calls into a shared controller definition whose parts refer to each
 * other by index. Key lists are sorted and packed into vec4 tracks as they are added, while
 * transitions stay pending by name until Build, so they may mention states declared later.
 * Authoring mistakes do not stop the chain; they are collected as text in the definition's
 * problems. Build resolves the names, orders the transitions and numbers the channels and events.
 */
#include "platform/anim/ControllerBuilder.h"

#include <algorithm>
#include <utility>

#include "platform/core/Transform.h"

namespace lr::platform::anim {

namespace {

// Components are copied by name so that the stored order stays x, y, z, w whatever order glm keeps
// in memory.
glm::vec4 FromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}

// Separates keys into parallel arrays, where times[i] belongs to values[i], and lets `convert`
// pack each value into a vec4. Keys may be authored in any order; the stable sort leaves keys of
// equal time in the order they were written.
template <class T, class F>
void Split(const std::vector<Key<T>>& keys, std::vector<float>& times, std::vector<glm::vec4>& values,
           F convert) {
    std::vector<Key<T>> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Key<T>& a, const Key<T>& b) { return a.time < b.time; });
    times.reserve(sorted.size());
    values.reserve(sorted.size());
    for (const auto& k : sorted) {
        times.push_back(k.time);
        values.push_back(convert(k.value));
    }
}

}  // namespace

// ---- Clip ----

Clip& Clip::Length(float seconds) {
    // A negative length becomes 0. Once a length is authored, later keys and events no longer
    // stretch it: Length(1.5) followed by an event at 2 stays 1.5.
    clip.length = std::max(0.0f, seconds);
    lengthAuthored = true;
    return *this;
}

Clip& Clip::Loop(bool looping) {
    clip.loop = looping;
    return *this;
}

// All track overloads end here, with times already sorted by Split, so times.back() is the latest
// key. An empty key list changes nothing, not even an earlier track of the same path and property.
Clip& Clip::AddTrack(std::string path, AnimProperty property, std::vector<float> times,
                     std::vector<glm::vec4> values) {
    if (times.empty()) return *this;
    if (!lengthAuthored) clip.length = std::max(clip.length, times.back());
    // A second track of the same property and path replaces the first: the later line wins.
    auto same = [&](const AnimTrack& t) { return t.path == path && t.property == property; };
    clip.tracks.erase(std::remove_if(clip.tracks.begin(), clip.tracks.end(), same), clip.tracks.end());
    // The path is moved only now because `same` reads it by reference during the erase above. The
    // channel stays -1 until Build assigns it.
    clip.tracks.push_back({std::move(path), property, std::move(times), std::move(values), -1});
    return *this;
}

// A held pose is a single key at time 0, so it adds nothing to the clip's length.
Clip& Clip::Position(float x, float y, float z) {
    return Position(std::vector<Key<glm::vec3>>{{0, {x, y, z}}});
}
Clip& Clip::Rotation(float x, float y, float z) {
    return Rotation(std::vector<Key<glm::vec3>>{{0, {x, y, z}}});
}
Clip& Clip::Scale(float x, float y, float z) {
    return Scale(std::vector<Key<glm::vec3>>{{0, {x, y, z}}});
}

Clip& Clip::Position(std::vector<Key<glm::vec3>> keys) {
    return Position("", std::move(keys));
}
Clip& Clip::Position(std::string path, std::vector<Key<glm::vec3>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    Split(keys, t, v, [](const glm::vec3& p) { return glm::vec4(p, 0.0f); });
    return AddTrack(std::move(path), AnimProperty::Position, std::move(t), std::move(v));
}

Clip& Clip::Rotation(std::vector<Key<glm::vec3>> keys) {
    return Rotation("", std::move(keys));
}
Clip& Clip::Rotation(std::string path, std::vector<Key<glm::vec3>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    // Each key is converted on its own, so full turns do not survive: 0 and 360 degrees give the
    // same orientation, and a spin needs keys in between.
    Split(keys, t, v, [](const glm::vec3& e) { return FromQuat(EulerDegrees(e)); });
    return AddTrack(std::move(path), AnimProperty::Rotation, std::move(t), std::move(v));
}

Clip& Clip::RotationQuat(std::string path, std::vector<Key<glm::quat>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    // Authored quaternions may have any length, but spherical interpolation expects unit ones.
    Split(keys, t, v, [](const glm::quat& q) { return FromQuat(glm::normalize(q)); });
    return AddTrack(std::move(path), AnimProperty::Rotation, std::move(t), std::move(v));
}

Clip& Clip::Scale(std::vector<Key<glm::vec3>> keys) {
    return Scale("", std::move(keys));
}
Clip& Clip::Scale(std::string path, std::vector<Key<glm::vec3>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    Split(keys, t, v, [](const glm::vec3& s) { return glm::vec4(s, 0.0f); });
    return AddTrack(std::move(path), AnimProperty::Scale, std::move(t), std::move(v));
}

Clip& Clip::Active(std::string path, std::vector<Key<bool>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    Split(keys, t, v, [](bool on) { return glm::vec4(on ? 1.0f : 0.0f, 0, 0, 0); });
    return AddTrack(std::move(path), AnimProperty::Active, std::move(t), std::move(v));
}

Clip& Clip::Color(std::string path, std::vector<Key<platform::Color>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    Split(keys, t, v, [](const platform::Color& c) { return c; });
    return AddTrack(std::move(path), AnimProperty::Color, std::move(t), std::move(v));
}

Clip& Clip::Alpha(std::string path, std::vector<Key<float>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    Split(keys, t, v, [](float a) { return glm::vec4(a, 0, 0, 0); });
    return AddTrack(std::move(path), AnimProperty::Alpha, std::move(t), std::move(v));
}

Clip& Clip::FieldOfView(std::string path, std::vector<Key<float>> keys) {
    std::vector<float> t;
    std::vector<glm::vec4> v;
    Split(keys, t, v, [](float f) { return glm::vec4(f, 0, 0, 0); });
    return AddTrack(std::move(path), AnimProperty::FieldOfView, std::move(t), std::move(v));
}

Clip& Clip::Event(float time, std::string name) {
    time = std::max(0.0f, time);
    if (!lengthAuthored) clip.length = std::max(clip.length, time);
    // upper_bound inserts behind events of equal time, which keeps the list sorted and ties in
    // declaration order. With events at 0.5 and 1, another at 0.5 lands at index 1.
    auto at = std::upper_bound(clip.events.begin(), clip.events.end(), time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    clip.events.insert(at, ClipEvent{time, std::move(name), -1});
    return *this;
}

// ---- Controller ----

Controller::Controller(std::string name) {
    def.name = std::move(name);
}

// Adds a parameter on first mention and reconciles later ones. The first kind wins, and a
// conflicting use is only recorded as a problem. `setDefault` is true just for Bool(), so WhenBool
// cannot reset a starting value: Bool("Open", true) followed by WhenBool("Open", false) still
// starts true, and the reverse order gives the same result.
void Controller::Declare(const std::string& name, AnimParameter::Kind kind, bool defaultValue,
                         bool setDefault) {
    const int found = def.FindParameter(name);
    if (found < 0) {
        def.parameters.push_back({name, kind, kind == AnimParameter::Kind::Bool && defaultValue});
        return;
    }
    AnimParameter& p = def.parameters[static_cast<std::size_t>(found)];
    if (p.kind != kind) {
        def.problems.push_back("parameter '" + name + "' is used both as a trigger and as a boolean");
        return;
    }
    if (setDefault) p.defaultValue = defaultValue;
}

Controller& Controller::Trigger(std::string name) {
    Declare(name, AnimParameter::Kind::Trigger, false, false);
    return *this;
}

Controller& Controller::Bool(std::string name, bool defaultValue) {
    Declare(name, AnimParameter::Kind::Bool, defaultValue, true);
    return *this;
}

Controller& Controller::State(std::string name, Clip clip) {
    // Names must be unique because transitions find their states by name.
    if (def.FindState(name) >= 0) {
        def.problems.push_back("state '" + name + "' is declared twice; the second one is left out");
        return *this;
    }
    def.states.push_back({std::move(name), clip.Definition()});
    return *this;
}

Controller& Controller::Entry(std::string stateName) {
    entryName = std::move(stateName);
    return *this;
}

Controller& Controller::Transition(std::string from, std::string to) {
    PendingTransition t;
    // An empty source is how AnyState() marks its transitions, so without the leftOut flag this
    // one would turn into a transition from every state.
    if (from.empty()) {
        std::string problem = "a transition to '";
        problem += to;
        problem += "' has no source state; it is left out";
        def.problems.push_back(std::move(problem));
        t.leftOut = true;
    }
    t.from = std::move(from);
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return *this;
}

Controller& Controller::AnyState(std::string to) {
    PendingTransition t;
    t.to = std::move(to);
    transitions.push_back(std::move(t));
    return *this;
}

// Gives the transition that refinements apply to, or null after recording a problem if there is
// none. The pointer is invalidated when `transitions` grows, so callers use it at once and do not
// keep it.
Controller::PendingTransition* Controller::Last() {
    if (transitions.empty()) {
        def.problems.push_back("a transition condition comes before any transition");
        return nullptr;
    }
    return &transitions.back();
}

Controller& Controller::OnTrigger(std::string trigger) {
    // Declared before Last() is checked, so the parameter exists even when the condition itself is
    // dropped.
    Declare(trigger, AnimParameter::Kind::Trigger, false, false);
    if (auto* t = Last()) t->conditions.push_back({std::move(trigger), true});
    return *this;
}

Controller& Controller::WhenBool(std::string name, bool value) {
    Declare(name, AnimParameter::Kind::Bool, false, false);
    if (auto* t = Last()) t->conditions.push_back({std::move(name), value});
    return *this;
}

Controller& Controller::ExitTime(float normalizedTime) {
    if (auto* t = Last()) {
        // The flag tells an exit time of 0 from none at all. Values above 1 are kept as given.
        t->hasExitTime = true;
        t->exitTime = std::max(0.0f, normalizedTime);
    }
    return *this;
}

Controller& Controller::Duration(float seconds) {
    if (auto* t = Last()) t->duration = std::max(0.0f, seconds);
    return *this;
}

// Works on a copy of `def`, so the builder stays unchanged and can build again; each call returns
// a separate definition, and problems found here do not pile up in the builder.
std::shared_ptr<const ControllerDefinition> Controller::Build() const {
    auto out = std::make_shared<ControllerDefinition>(def);
    ControllerDefinition& d = *out;

    // Without Entry(), or with an unknown name, entryState keeps its default of 0, the first state
    // declared.
    if (!entryName.empty()) {
        const int e = d.FindState(entryName);
        if (e < 0)
            d.problems.push_back("entry state '" + entryName + "' does not exist");
        else
            d.entryState = e;
    }
    if (d.states.empty()) d.problems.push_back("it has no states");

    for (const PendingTransition& p : transitions) {
        if (p.leftOut) continue;
        AnimTransition t;
        t.from = p.from.empty() ? AnimTransition::AnyState : d.FindState(p.from);
        t.to = d.FindState(p.to);
        const std::string label = (p.from.empty() ? std::string("Any State") : p.from) + " -> " + p.to;
        // FindState's -1 for an unknown name equals AnyState, so p.from has to be consulted too;
        // otherwise a misspelt source would match every state.
        if ((!p.from.empty() && t.from < 0) || t.to < 0) {
            d.problems.push_back("transition '" + label +
                                 "' names a state that does not exist; it is left out");
            continue;
        }
        bool ok = true;
        for (const PendingCondition& c : p.conditions) {
            const int index = d.FindParameter(c.parameter);
            if (index < 0) {
                ok = false;
                continue;
            }
            t.conditions.push_back({index, c.value});
        }
        // A transition that lost a condition would fire too readily, so it is dropped whole.
        if (!ok || t.conditions.size() != p.conditions.size()) continue;
        if (t.conditions.empty() && !p.hasExitTime)
            d.problems.push_back("transition '" + label +
                                 "' has neither a condition nor an exit time: it fires every frame");
        t.hasExitTime = p.hasExitTime;
        t.exitTime = p.exitTime;
        t.duration = p.duration;
        if (t.from == AnimTransition::AnyState) {
            // One name per state, in state order, as NameFrom indexes them: with states Center and
            // Left, AnyState("Left") gets "Center -> Left" and "Left -> Left".
            for (const AnimState& s : d.states) t.names.push_back(s.name + " -> " + p.to);
        } else {
            t.names.push_back(label);
        }
        d.transitions.push_back(std::move(t));
    }

    // Any-state transitions are checked first, the others in declaration order.
    std::stable_partition(d.transitions.begin(), d.transitions.end(),
                          [](const AnimTransition& t) { return t.from == AnimTransition::AnyState; });

    // Gives each distinct pair of path and property one channel shared by all clips, numbered by
    // first appearance. If two states both move "Body", their position tracks get the same
    // channel, and a rotation track on "Body" gets another.
    for (AnimState& s : d.states) {
        for (AnimTrack& track : s.clip.tracks) {
            int channel = -1;
            for (std::size_t i = 0; i < d.channels.size(); ++i)
                if (d.channels[i].path == track.path && d.channels[i].property == track.property)
                    channel = static_cast<int>(i);
            if (channel < 0) {
                channel = static_cast<int>(d.channels.size());
                d.channels.push_back({track.path, track.property});
            }
            track.channel = channel;
        }
        // Events are numbered the same way by name, so equal names in different clips share one
        // index.
        for (ClipEvent& e : s.clip.events) {
            int index = d.FindEvent(e.name);
            if (index < 0) {
                index = static_cast<int>(d.eventNames.size());
                d.eventNames.push_back(e.name);
            }
            e.eventIndex = index;
        }
    }
    return out;
}

}  // namespace lr::platform::anim
