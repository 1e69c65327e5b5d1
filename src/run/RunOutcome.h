#pragma once

#include "history/RunOutcome.h"
#include "run/GameSection.h"

namespace lr::platform {
class SceneObject;
}

namespace lr::run {

// The one rule for how far the helicopter got: the section the run is in (the one it crashed
// in, once it has crashed), and back on the road after an attack it met, survived. The attack
// counts whether the distance or the debug overlay started it.
history::HeliReached HeliReachedIn(GameSection section, bool attackMet);
// The one rule for what ended a run: what the car hit, not the section it hit it in (a rocket
// still lands after the helicopter has turned away). `crashed` false: nothing yet.
history::EndedBy EndedByHit(bool crashed, const platform::SceneObject* into);

}  // namespace lr::run
