#include "heli/HeliWarning.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "run/GameManager.h"
#include "run/Player.h"

namespace lr::heli {

void HeliWarning::OnStart() {
    if (panel) panel->SetActive(false);
}

void HeliWarning::OnUpdate() {
    // The helicopter still comes after a crash in the warning, but the warning is no longer the
    // player's business: the dead screen must not carry it.
    const bool crashed = gameManager && gameManager->playerComponent && gameManager->playerComponent->isDead;
    const bool warning = gameManager && gameManager->gameSection == run::GameSection::PreMissiles && !crashed;
    // Paused, the pause screen's missions list is the player's business: the warning steps
    // aside and comes back with the count where it stood.
    const bool shown = warning && world().time.timeScale > 0;
    if (panel && panel->activeSelf() != shown) panel->SetActive(shown);
    if (!warning) {
        shownFor = 0;
        shownCount = -1;
        return;
    }
    shownFor += world().time.deltaTime;
    const int left = std::max(1, static_cast<int>(std::ceil(warningSeconds - shownFor)));
    // Written only when the whole second changes.
    if (countdownText && left != shownCount) {
        shownCount = left;
        countdownText->SetText(std::to_string(left));
    }
}

}  // namespace lr::heli
