#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ControllerDefinition.h"
#include "platform/core/Color.h"

// Authoring of animation controllers in content code. A controller reads top to bottom as its
// states and the transitions between them:
//
//   auto lanes = anim::Controller("Car")
//       .State("Center", anim::Clip().Position(0, 0, 0))
//       .State("Left",   anim::Clip().Position(-3, 0, 0))
//       .Transition("Center", "Left").OnTrigger("Left").Duration(0.22f)
//       .Transition("Left", "Center").OnTrigger("Right").Duration(0.22f)
//       .AnyState("Center").OnTrigger("Recenter").Duration(0.1f)
//       .Build();
//
// Clips hold keyframes of the object itself or of a child found by path:
//
//   anim::Clip().Length(1.5f)
//       .Position({{0, {0, 10, 40}}, {1.5f, {0, 6, 12}}})
//       .Rotation("Rotor", {{0, {0, 0, 0}}, {0.25f, {0, 180, 0}}, {0.5f, {0, 360, 0}}})
//       .Active("Shine", {{0, false}, {0.5f, true}})
//       .Color("Panel", {{0, Rgb(0x000000, 0)}, {1, Rgb(0x000000, 1)}})
//       .Event(1.5f, "IntroAnimationDone")
//
// Parameters are declared by the conditions that use them (OnTrigger, WhenBool); Trigger()
// and Bool() declare one that no transition uses yet, or give a boolean its starting value.
// The first state declared is the entry state unless Entry() names another. Transitions are
// checked in declaration order, those from any state first; the refinements OnTrigger,
// WhenBool, ExitTime and Duration apply to the transition declared last.
namespace lr::platform::anim {

template <class T>
struct Key {
    float time;
    T value;
};

class Clip {
public:
    // Seconds; without it the clip lasts until its last key or event.
    Clip& Length(float seconds);
    Clip& Loop(bool looping = true);

    // A pose held for the whole clip, on the object itself.
    Clip& Position(float x, float y, float z);
    Clip& Rotation(float xDegrees, float yDegrees, float zDegrees);
    Clip& Scale(float x, float y, float z);

    // Keyframes on the object itself, or on the child at `path`.
    Clip& Position(std::vector<Key<glm::vec3>> keys);
    Clip& Position(std::string path, std::vector<Key<glm::vec3>> keys);
    // Euler angles in degrees (the engine's z, x, y order); interpolated along the shortest
    // arc between consecutive keys, so keep keys less than 180 degrees apart.
    Clip& Rotation(std::vector<Key<glm::vec3>> eulerDegrees);
    Clip& Rotation(std::string path, std::vector<Key<glm::vec3>> eulerDegrees);
    Clip& RotationQuat(std::string path, std::vector<Key<glm::quat>> keys);
    Clip& Scale(std::vector<Key<glm::vec3>> keys);
    Clip& Scale(std::string path, std::vector<Key<glm::vec3>> keys);
    // The object's own active flag; steps at each key.
    Clip& Active(std::string path, std::vector<Key<bool>> keys);
    // Colour or alpha alone of the first behaviour implementing ColorAnimatable on the target
    // (add an image and a canvas group to separate objects to animate both).
    Clip& Color(std::string path, std::vector<Key<platform::Color>> keys);
    Clip& Alpha(std::string path, std::vector<Key<float>> keys);
    // Degrees, on the behaviour implementing FieldOfViewAnimatable ("" = the object itself).
    Clip& FieldOfView(std::string path, std::vector<Key<float>> keys);
    Clip& FieldOfView(std::vector<Key<float>> keys) { return FieldOfView("", std::move(keys)); }

    // Calls the operation bound under `name` (AnimationController::BindEvent) each time playback
    // passes `time`: once per pass, once per iteration of a looping clip.
    Clip& Event(float time, std::string name);

    const ClipDefinition& Definition() const { return clip; }

private:
    Clip& AddTrack(std::string path, AnimProperty property, std::vector<float> times,
                   std::vector<glm::vec4> values);

    ClipDefinition clip;
    bool lengthAuthored = false;
};

class Controller {
public:
    explicit Controller(std::string name);

    Controller& Trigger(std::string name);
    Controller& Bool(std::string name, bool defaultValue = false);

    Controller& State(std::string name, Clip clip = {});
    Controller& Entry(std::string stateName);

    // A transition "From -> To" between two states (declared before or after it).
    Controller& Transition(std::string from, std::string to);
    // A transition to `to` from whichever state plays, except `to` itself.
    Controller& AnyState(std::string to);

    // Conditions of the last transition; all must hold. A trigger is consumed when the
    // transition is taken.
    Controller& OnTrigger(std::string trigger);
    Controller& WhenBool(std::string name, bool value);
    // The transition may start once the source clip reached this normalized time (1 = its
    // end); with no other condition it starts by itself there.
    Controller& ExitTime(float normalizedTime);
    // Seconds during which both clips play and blend; 0 switches at once.
    Controller& Duration(float seconds);

    std::shared_ptr<const ControllerDefinition> Build() const;
    operator std::shared_ptr<const ControllerDefinition>() const { return Build(); }

private:
    struct PendingCondition {
        std::string parameter;
        bool value;
    };
    struct PendingTransition {
        std::string from;  // empty: any state
        std::string to;
        std::vector<PendingCondition> conditions;
        bool hasExitTime = false;
        float exitTime = 0;
        float duration = 0;
        bool leftOut = false;  // kept so that its refinements do not land on another one
    };

    void Declare(const std::string& name, AnimParameter::Kind kind, bool defaultValue, bool setDefault);
    PendingTransition* Last();

    ControllerDefinition def;
    std::string entryName;
    std::vector<PendingTransition> transitions;
};

}  // namespace lr::platform::anim
