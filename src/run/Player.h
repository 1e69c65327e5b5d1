#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "run/InputManager.h"

namespace lr::platform {
class SceneObject;
class AnimationController;
class TrailEffect;
class PhysicsBody;
class BoxCollider;
}  // namespace lr::platform

namespace lr::run {

class GameManager;
class InputManager;

// The player's car: moves the wrapper forward every physics step with a speed that grows with
// time, turns input into lane-change triggers, and sorts its trigger contacts by tag.
class Player : public platform::Behaviour {
public:
    // authored
    float maxForwardSpeed = 0;
    float accelerationSpeed = 0;
    float sidewardSpeed = 1;

    // read by the camera, the spawner, traffic and rockets
    float actualSpeed = 0;

    // authored
    float difficultySpeed = 1;
    platform::TrailEffect* trailRenderer = nullptr;

    // run-time
    float forwardSpeed = 0;
    bool isDead = false;
    // What the car crashed into (a traffic car, a rocket); nullptr while alive or when the crash
    // had no object (the debug overlay's button). Read by the run report.
    platform::SceneObject* crashedInto = nullptr;
    float additionalSpeed = 0;
    float additionalAcceleration = 0;
    float difficultySpeedIncrease = 0;

    // authored
    platform::AnimationController* animator = nullptr;
    GameManager* gameManager = nullptr;
    InputManager* inputManager = nullptr;
    platform::SceneObject* playerWrapper = nullptr;

    // What one boost adds to the speed and to the acceleration (both wear off).
    static constexpr float kBoostSpeed = 20.0f;
    static constexpr float kBoostAcceleration = 0.05f;

    // Assisted steering (the settings' ASSISTED STEERING): when a traffic car is about to be hit
    // in the car's lane and a lane beside it is clear, the car takes that lane, at most once
    // every `assistEvery` seconds. Read once, at the start of the run, so the run's replay,
    // which starts from the same profile and the same road, steers alike; a change in the pause
    // counts from the next run.
    bool assist = false;
    float assistEvery = 2.0f;
    // A car nearer than this many seconds of driving (plus a car's length) is about to be hit.
    float assistReactSeconds = 0.6f;
    int assistedChanges = 0;  // lane changes the assist made this run
    // The assist's choice for this physics step, from where the traffic is now (None: none).
    MovementDirection AssistedMove();

    float maxCoinSoundCoolDown = 0.01f;
    float coinSoundCoolDown = 0;

    void OnStart() override;
    void OnFixedUpdate() override;
    void OnUpdate() override;
    void OnTriggerEnter(platform::BoxCollider& other) override;

    // The crash; in a practice run the car drives through instead (Spare).
    void Dead(platform::SceneObject* cause = nullptr);
    // Practice: the car blinks for `spareSeconds` and nothing hits it meanwhile.
    void Spare();
    bool spared() const { return spareLeft > 0; }
    float spareSeconds = 1.5f;
    void Collect(platform::SceneObject& collectable);
    void Boost();

private:
    platform::PhysicsBody* body = nullptr;
    platform::BoxCollider* box = nullptr;
    std::vector<platform::SceneObject*> crashScratch;
    float spareLeft = 0;
    float assistWait = 0;
    std::vector<platform::SceneObject*> assistScratch;
};

}  // namespace lr::run
