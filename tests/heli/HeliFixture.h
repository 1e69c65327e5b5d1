#pragma once

#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "heli/Helicopter.h"
#include "heli/Rocket.h"
#include "platform/anim/AnimationController.h"
#include "platform/audio/SoundSource.h"
#include "platform/core/SceneObject.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

namespace lr::test {

// Notes every rocket the helicopter launches, in order: a pooled rocket launched again is
// noted again, as the new shot it is.
class LaunchLog : public platform::Behaviour {
public:
    heli::Helicopter* helicopter = nullptr;
    std::vector<heli::Rocket*> launched;
    // Launches come in the routine phase, before this runs.
    void OnLateUpdate() override {
        const auto& salvo = helicopter->salvo();
        if (salvo.size() < noted) noted = 0;
        for (; noted < salvo.size(); ++noted) launched.push_back(salvo[noted]);
    }

private:
    std::size_t noted = 0;
};

// The game scene with an empty road, so that nothing but the helicopter can end the run.
struct HeliFixture : GameFixture {
    static Setup Seeded(std::uint64_t seed) {
        Setup s;
        s.seed = seed;
        return s;
    }
    explicit HeliFixture(std::uint64_t seed = 1) : GameFixture(Seeded(seed)) {
        Frames(1);
        ClearRoad();
        log = &world().CreateObject("Launch Log").Add<LaunchLog>();
        log->helicopter = &heli();
    }

    heli::Helicopter& heli() { return *game().helicopterComponent; }
    platform::SceneObject& heliObject() { return *game().helicopter; }
    platform::AnimationController& flight() { return *heli().animator; }
    platform::SceneObject& wrapper() { return *player().playerWrapper; }
    glm::vec3 carPosition() { return player().transform().position(); }

    void SetLevel(int level, int resets) {
        global().levelSystem.level = level;
        global().levelSystem.resets = resets;
    }
    // Out of every rocket's reach, still driving: salvos can run on without a crash.
    void LiftCar() { wrapper().transform.localPosition.y = 50; }

    // The helicopter hanging behind the car without its fly-in, for driving salvos directly.
    void ShowHelicopter() {
        heliObject().SetActive(true);
        flight().Play("Hover");
        Frames(1);
    }

    // The rockets fired so far, in launch order.
    std::vector<heli::Rocket*> Rockets() { return log->launched; }
    int ExplodedRockets() {
        int n = 0;
        for (heli::Rocket* r : Rockets()) n += r->exploded ? 1 : 0;
        return n;
    }
    // The markers the salvo in progress aims at.
    std::vector<platform::SceneObject*> MarkedMarkers() {
        std::vector<platform::SceneObject*> out;
        for (std::size_t lane = 0; lane < heli().targets.size(); ++lane)
            if (heli().Marks(lane)) out.push_back(heli().targets[lane]);
        return out;
    }
    std::vector<platform::SceneObject*> ShownMarkers() {
        std::vector<platform::SceneObject*> out;
        for (platform::SceneObject* m : heli().targets)
            if (m->activeSelf()) out.push_back(m);
        return out;
    }
    // The attack as the debug overlay's "Heli mode" starts it.
    void StartAttack() { game().StartRoutine(game().SwitchGameSection(run::GameSection::Missiles)); }

    platform::SoundSource& Sound(const char* name) { return *global().audioManager->FindSound(name)->source; }
    int OneShots(const char* sound) { return Sound(sound).oneShotsPlaying(); }

    // Puts one WinHelicopter mission at the head of the active missions.
    missions::Mission& WinHelicopterMission() {
        missions::Mission& m = global().activeMissions.at(0);
        m.type = missions::MissionType::WinHelicopter;
        m.completed = false;
        return m;
    }

private:
    LaunchLog* log = nullptr;
};

}  // namespace lr::test
