#include "heli/Helicopter.h"

#include <algorithm>

#include "audio/AudioManager.h"
#include "heli/Rocket.h"
#include "missions/MissionType.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "profile/GlobalController.h"
#include "run/Captions.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/RunServices.h"

namespace lr::heli {

int Helicopter::Difficulty(int level, int resets) {
    return resets + level / 10;
}

int Helicopter::MaxRocketsPerShoot(int d) {
    return std::max(2, d / 2 + 1);
}

float Helicopter::AimingPause(int d) {
    return std::max(static_cast<float>(1 - d / 4), 0.3f);
}

void Helicopter::Reserve() {
    activeTargets.reserve(targets.size());
    // The largest salvo: level 99 at the last rank.
    salvoRockets.reserve(static_cast<std::size_t>(MaxRocketsPerShoot(Difficulty(99, 10))));
    ReserveRoutines(2, [this] { return Shoot(); });
}

void Helicopter::OnEnable() {
    run::PlaceSound("Helicopter", craft);
}

void Helicopter::OnDisable() {
    run::PlaceSound("Helicopter", nullptr);
}

// The sound outlives the scene: the next run's warning must not come from where this one was.
void Helicopter::OnDestroy() {
    run::PlaceSound("Helicopter", nullptr);
}

void Helicopter::OnUpdate() {
    ShowMarkers();
    // Abreast of the car whatever its speed, the wreck included.
    if (!player) return;
    glm::vec3 p = transform().position();
    p.z = player->transform.position().z;
    transform().SetPosition(p);
}

void Helicopter::ShowMarkers() {
    const auto flying = [](const Rocket* r) { return r->target && !r->exploded; };
    bool earlierSalvoFlying = false;
    for (const Rocket* r : rockets)
        if (flying(r) && std::find(salvoRockets.begin(), salvoRockets.end(), r) == salvoRockets.end())
            earlierSalvoFlying = true;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        platform::SceneObject* marker = targets[i];
        bool aimedAt = false;
        for (const Rocket* r : rockets) aimedAt = aimedAt || (flying(r) && r->target == marker);
        const bool chosen = Marks(i);
        const bool shown = aimedAt || (chosen && !earlierSalvoFlying);
        if (marker->activeSelf() != shown) marker->SetActive(shown);
    }
}

bool Helicopter::CarIsDead() const {
    return gameManager && gameManager->playerComponent && gameManager->playerComponent->isDead;
}

void Helicopter::StartTargeting() {
    const auto* global = run::Global();
    difficulty = global ? Difficulty(global->levelSystem.level, global->levelSystem.resets) : 0;
    shoots = world().random.Range(difficulty + 2, difficulty + 5);
    StartRoutine(Shoot());
}

void Helicopter::PrepareRockets(int count) {
    for (int i = 0; i < count; ++i) {
        // Made active so they are created now, then put away under the helicopter.
        platform::SceneObject* made = world().Clone(missile, transform().position(), transform().rotation());
        if (!made) return;
        made->SetParent(&object(), true);
        if (auto* rocket = made->Get<Rocket>()) {
            rocket->PutAway();
            rockets.push_back(rocket);
        }
    }
}

Rocket* Helicopter::SpareRocket(const platform::Transform& launcher) {
    for (Rocket* r : rockets)
        if (r->Spent()) {
            r->transform().SetPosition(launcher.position());
            r->transform().SetRotation(launcher.rotation());
            return r;
        }
    platform::SceneObject* clone = world().Clone(missile, launcher.position(), launcher.rotation());
    if (!clone) return nullptr;
    // Carried along as the helicopter keeps pace with the car.
    clone->SetParent(&object(), true);
    Rocket* rocket = clone->Get<Rocket>();
    if (rocket) rockets.push_back(rocket);
    return rocket;
}

platform::StagedRoutine Helicopter::Shoot() {
    // At least two markers are authored, so one stays shown after the safe lane is hidden.
    if (targets.size() < 2 || targets.size() > kMaxLanes || launchers.empty()) {
        world().log.Error("Helicopter: needs two to eight lane markers and a launcher to attack");
        co_return;
    }
    // Every lane but one; ShowMarkers draws them once the last salvo's rockets are down.
    const int hidden = world().random.Range(0, static_cast<int>(targets.size()));
    chosenLanes = ((1u << targets.size()) - 1u) & ~(1u << hidden);
    rocketsPerShoot = world().random.Range(2, MaxRocketsPerShoot(difficulty) + 1);
    activeTargets.clear();
    salvoRockets.clear();
    ShowMarkers();

    co_await platform::WaitSeconds{AimingPause(difficulty)};

    for (std::size_t i = 0; i < targets.size(); ++i) {
        platform::SceneObject* marker = targets[i];
        if (!Marks(i)) continue;
        if (auto* appear = marker->Get<platform::AnimationController>()) appear->SetTrigger("Appear");
        co_await platform::WaitSeconds{0.2f};
        activeTargets.push_back(marker);
    }
    co_await platform::WaitSeconds{0.2f};

    // The rockets go to the shown markers in turn, starting with the second one.
    std::size_t targetIndex = 0;
    while (rocketsPerShoot >= 1) {
        rocketsPerShoot -= 1;
        platform::Transform* launcher =
            launchers[static_cast<std::size_t>(world().random.Range(0, static_cast<int>(launchers.size())))];
        Rocket* rocket = SpareRocket(*launcher);
        // The launch roars on with the rocket as it flies to its lane.
        if (rocket)
            run::PlayOneShotOn("Rocket Launch", rocket->object());
        else
            run::PlayOneShotAt("Rocket Launch", launcher->position());
        const glm::vec3 from = launcher->position();
        run::Captions::PostIn(world(), run::Cue::RocketLaunch, &from);
        if (rocket) {
            targetIndex += 1;
            if (targetIndex > activeTargets.size() - 1) targetIndex = 0;
            rocket->Launch(activeTargets[targetIndex], this);
            salvoRockets.push_back(rocket);
            ShowMarkers();
        }
        co_await platform::WaitSeconds{0.1f};
    }

    shoots -= 1;
    if (shoots >= 1 && !CarIsDead()) {
        StartRoutine(Shoot());
        co_return;
    }

    if (animator) animator->SetTrigger("Fly Away");
    if (auto* global = run::Global(); global && global->audioManager)
        global->audioManager->FadeOut("Helicopter");
    // The last salvo is only survived once its rockets have landed: a car they hit has not
    // beaten the helicopter.
    co_await platform::WaitUntil{[this] {
        return std::all_of(salvoRockets.begin(), salvoRockets.end(),
                           [](const Rocket* r) { return r->exploded; });
    }};
    if (!CarIsDead())
        if (auto* global = run::Global()) global->MissionCheck(missions::MissionType::WinHelicopter, 1, 0);
}

}  // namespace lr::heli
