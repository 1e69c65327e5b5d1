#pragma once

#include <memory>

namespace lr::platform {
class World;
class SceneObject;
class ButtonView;
struct ControllerDefinition;
}  // namespace lr::platform
namespace lr::run {
class GameManager;
class UIManager;
}  // namespace lr::run

namespace lr::content {

// Seconds the "Death" screen takes to come up before the dead screen's routine starts, and
// the rank-up screen's moments.
inline constexpr float kDeathScreenSeconds = 0.6f;
inline constexpr float kRankUpIncoming = 0.3f;
inline constexpr float kRankUpShine = 1.0f;
inline constexpr float kRankUpInfo = 1.8f;

// What the run screens built, for the parts of the scene that hook into them.
struct RunScreens {
    run::UIManager* uiManager = nullptr;
    platform::SceneObject* root = nullptr;         // the canvas "Run Screens"
    platform::ButtonView* pauseButton = nullptr;   // bound by the pause screen's content
    platform::SceneObject* pauseScreen = nullptr;  // empty panel the pause screen's content fills
    platform::SceneObject* tutorial = nullptr;     // empty overlay the tutorial's content fills
};

// The run scene's screens on one portrait canvas: the heads-up display (distance, run coins,
// balance, pause button), the dead screen (texts with "High Score", level display with the
// rank badge and experience bar, restart / menu / garage buttons), the coin-tripling alert,
// the mission results with their three reward counters, the rank-up screen and the
// particles; the run screens' animation with the triggers "Death", "Show Dead UI",
// "Quests Completed", "Updated Quests", "Rank Up", "Rank Info", "Tutorial" and the boolean
// "Paused". Also adds the scene's fader and the ad panel, and authors every screen reference
// of `gameManager`.
RunScreens AddRunScreens(platform::World& world, run::GameManager& gameManager);

// The run screens' state machine: "Run" (entry), "Paused", "Tutorial", "Dead", "Quests
// Completed", "Updated Quests", "Dead UI", "Rank Up", "Rank Info". Its clip events are
// "EnableDeadUI", "ShowCompletedMissions", "DeadScreenShown", "IncomingNewRank",
// "ShowRankUpShining" and "ShowCurrentResetInfo".
std::shared_ptr<const platform::ControllerDefinition> RunScreensAnimation();

}  // namespace lr::content
