#pragma once

namespace lr::platform {
class World;
class Camera;
}  // namespace lr::platform
namespace lr::run {
class Captions;
class GameManager;
class Player;
}  // namespace lr::run

namespace lr::content {

// The run's captions on a canvas of their own, above the run's screens and below the fade:
// three lines low on the screen, under the car, each on a dark strip.
run::Captions& AddCaptions(platform::World& world, run::GameManager& gameManager, run::Player& player,
                           platform::Camera& camera);

}  // namespace lr::content
