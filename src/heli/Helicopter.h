#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"

namespace lr::platform {
class SceneObject;
class Transform;
class AnimationController;
}  // namespace lr::platform

namespace lr::run {
class GameManager;
}

namespace lr::heli {

class Rocket;

// The helicopter of the attack section: keeps abreast of the car and fires salvos of rockets
// at every lane but one. The attack grows with the player's level and rank.
class Helicopter : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* player = nullptr;
    platform::AnimationController* animator = nullptr;  // triggers "Start" and "Fly Away"
    std::vector<platform::SceneObject*> targets;        // one marker per lane
    platform::ObjectTemplate missile;
    std::vector<platform::Transform*> launchers;

    // run-time
    int rocketsPerShoot = 0;  // still to be fired in the current salvo
    int shoots = 0;           // still to be fired in this attack, the current one included

    // authored
    run::GameManager* gameManager = nullptr;
    // The flying body: the rotor's sound ("Helicopter") is heard from it while the helicopter is
    // out, at the listener otherwise.
    platform::SceneObject* craft = nullptr;

    // run-time
    int difficulty = 0;
    // Every rocket made so far, children of the helicopter; spent ones are launched again.
    std::vector<Rocket*> rockets;

    // The salvo's lists and the routine frames of an attack: a salvo chains the next one.
    void Reserve() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;

    // Makes rockets ahead of the attack (while the scene is built), so that the first salvos
    // do not build them mid-game.
    void PrepareRockets(int count);

    // The attack proper; called when the fly-in animation ends.
    void StartTargeting();
    // One salvo; chains the next.
    platform::StagedRoutine Shoot();

    // Rockets of the salvo in progress, in launch order.
    const std::vector<Rocket*>& salvo() const { return salvoRockets; }
    // Whether the salvo in progress aims at the lane of targets[lane]. Its ring is drawn once
    // no rocket of the salvo before is still in the air.
    bool Marks(std::size_t lane) const { return lane < kMaxLanes && ((chosenLanes >> lane) & 1u); }

    static constexpr std::size_t kMaxLanes = 8;
    // Draws the rings that stand for rockets: those the rockets in the air fly to, and the
    // lanes the salvo in progress marks once no rocket of the salvo before is in the air.
    void ShowMarkers();

    // The attack's numbers for a difficulty.
    static int Difficulty(int level, int resets);
    static int MaxRocketsPerShoot(int difficulty);
    static float AimingPause(int difficulty);

private:
    bool CarIsDead() const;
    // A spent rocket placed at the launcher, or a new one when all are still flying or smoking.
    Rocket* SpareRocket(const platform::Transform& launcher);
    // The markers of the salvo in progress, in the order they lit up.
    std::vector<platform::SceneObject*> activeTargets;
    // Rockets of the salvo in progress; the attack's last salvo is judged once they all landed.
    std::vector<Rocket*> salvoRockets;
    // The lanes the salvo in progress marks, one bit per marker. What is drawn follows from it
    // every frame (ShowMarkers): the salvo's rings wait until the rockets of the one before
    // have landed, and a ring stays while a rocket still flies to it.
    std::uint32_t chosenLanes = 0;
};

}  // namespace lr::heli
