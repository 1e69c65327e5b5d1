// The pause screen and the first run's tutorial overlay.
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "run/UIManager.h"

namespace lr::run {

void UIManager::Paused(bool paused) {
    if (paused) RefreshMissionsUI();
    if (animator) animator->SetBool("Paused", paused);
}

void UIManager::ShowTutorial() {
    if (tutorial) tutorial->SetActive(true);
    if (animator) animator->SetTrigger("Tutorial");
}

platform::StagedRoutine UIManager::WaitForPlayerReadTutorial() {
    // Back to the run's own pace afterwards (the player's game speed).
    const float pace = world().time.timeScale > 0 ? world().time.timeScale : 1.0f;
    world().time.timeScale = 0;
    // Checked every frame whatever the time scale; a finger already down ends it at once.
    co_await platform::WaitUntil{[this] { return world().input.anyInput(); }};
    world().time.timeScale = pace;
}

void UIManager::TutorialShown() {
    if (tutorial) tutorial->SetActive(false);
}

}  // namespace lr::run
