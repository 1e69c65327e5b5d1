// How a run ended, decided once for the history, the replays and the report.
#include "run/RunOutcome.h"

#include "platform/core/SceneObject.h"

namespace lr::run {

history::HeliReached HeliReachedIn(GameSection section, bool attackMet) {
    switch (section) {
        case GameSection::PreMissiles:
            return history::HeliReached::Warning;
        case GameSection::Missiles:
            return history::HeliReached::Attack;
        // Breaks instead of returning because this section alone cannot tell a run still before
        // its attack from one that came through it; attackMet settles that below.
        case GameSection::CarDodgeCar:
            break;
    }
    return attackMet ? history::HeliReached::Survived : history::HeliReached::NotReached;
}

history::EndedBy EndedByHit(bool crashed, const platform::SceneObject* into) {
    if (!crashed) return history::EndedBy::None;
    if (!into) return history::EndedBy::Other;
    // The tag is tested before the name, so an object tagged "Enemy" counts as traffic even if it
    // is named "Rocket".
    if (into->tag == "Enemy") return history::EndedBy::Traffic;
    if (into->name == "Rocket") return history::EndedBy::Rocket;
    return history::EndedBy::Other;
}

}  // namespace lr::run
