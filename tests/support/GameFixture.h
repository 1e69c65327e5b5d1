#pragma once

#include <functional>
#include <memory>

#include "platform/core/World.h"

namespace lr::profile {
class GlobalController;
}
namespace lr::run {
class GameManager;
class Player;
class InputManager;
class CameraBehaviour;
}  // namespace lr::run
namespace lr::road {
class MapController;
}
namespace lr::platform {
class AnimationController;
class SettingsStore;
}  // namespace lr::platform

namespace lr::test {

// A headless world with the three scenes of the game, booted through the menu's Loader (so the
// GlobalController exists with the catalogs of data/), then switched to the game scene. Stepped
// on a fixed 60 fps clock with a quiet log and an in-memory profile.
class GameFixture {
public:
    struct Setup {
        std::uint64_t seed = 1;
        // Keys written to the profile before boot (a returning player by default, so that boot
        // does not jump into the game by itself).
        std::function<void(platform::SettingsStore&)> profile;
        bool returningPlayer = true;
        // Called after boot, before the game scene is built (the spawner reads the missions
        // when it is created).
        std::function<void(profile::GlobalController&)> beforeGame;
        bool startGame = true;
    };

    GameFixture();
    explicit GameFixture(Setup setup);
    ~GameFixture();

    platform::World& world() { return *worldPtr; }
    platform::World* operator->() { return worldPtr.get(); }

    void StartGame();
    void Frames(int n, float dt = 1.0f / 60.0f);
    void Seconds(double s, float dt = 1.0f / 60.0f);
    // Steps until the predicate holds or the time runs out; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, double maxSeconds, float dt = 1.0f / 60.0f);

    profile::GlobalController& global() const;
    run::GameManager& game() const;
    run::Player& player() const;
    run::InputManager& input() const;
    road::MapController& map() const;
    run::CameraBehaviour& camera() const;
    platform::AnimationController& carAnimator() const;

    // Stops the spawner and frees every pooled object, so a test lays out the road itself.
    void ClearRoad();

private:
    std::unique_ptr<platform::World> worldPtr;
};

}  // namespace lr::test
