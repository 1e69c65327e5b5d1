#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lr::platform {

// What a clip track drives. Every key value is stored as a vec4: positions and scales use
// xyz, rotations are quaternions (x, y, z, w), the active flag, field of view and alpha use x,
// colours are rgba.
enum class AnimProperty { Position, Rotation, Scale, Active, Color, Alpha, FieldOfView };

// One keyframed property of the object at `path` below the controller's object ("" is the
// object itself, "Body/Wheel" a grandchild). Keys are sorted by time; values are interpolated
// linearly (rotations spherically), the active flag steps.
struct AnimTrack {
    std::string path;
    AnimProperty property = AnimProperty::Position;
    std::vector<float> times;
    std::vector<glm::vec4> values;
    int channel = -1;  // index into ControllerDefinition::channels, set by the builder
};

struct ClipEvent {
    float time = 0;
    std::string name;
    int eventIndex = -1;  // index into ControllerDefinition::eventNames
};

struct ClipDefinition {
    float length = 0;  // seconds; the last key or event time unless authored
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::vector<ClipEvent> events;  // sorted by time
};

struct AnimParameter {
    enum class Kind { Trigger, Bool };
    std::string name;
    Kind kind = Kind::Trigger;
    bool defaultValue = false;
};

struct AnimCondition {
    int parameter = -1;
    bool value = true;  // for a trigger: set; for a boolean: the value it must equal
};

struct AnimTransition {
    static constexpr int AnyState = -1;

    int from = AnyState;
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0;  // normalized time of the source clip
    float duration = 0;  // seconds of controller time; 0 switches at once
    // "From -> To"; a transition from any state takes the name of the state it leaves, so
    // names[i] is the name when leaving state i (a single entry otherwise).
    std::vector<std::string> names;

    const std::string& NameFrom(int state) const { return from == AnyState ? names[state] : names[0]; }
};

struct AnimState {
    std::string name;
    ClipDefinition clip;
};

// A state machine as authored by content: built once and shared by every object that plays
// it (std::shared_ptr<const ControllerDefinition>), never changed afterwards.
struct ControllerDefinition {
    std::string name;
    std::vector<AnimParameter> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int entryState = 0;
    // Distinct (path, property) pairs over all clips: what a controller binds to targets.
    struct Channel {
        std::string path;
        AnimProperty property;
    };
    std::vector<Channel> channels;
    std::vector<std::string> eventNames;
    // Authoring mistakes found while building (unknown state names, ...): the offending piece
    // was left out; the controller logs these as errors when it first plays the definition.
    std::vector<std::string> problems;
    // Shared definitions report their problems once, not once per object that plays them.
    mutable bool problemsReported = false;

    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view parameterName) const;
    int FindEvent(std::string_view eventName) const;
};

}  // namespace lr::platform
