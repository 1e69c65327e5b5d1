/*
 * Boots a headless world as the game does, through scene 0 and then scene 1, and steps it with a
 * given frame time. The constructor runs the Setup hooks at fixed points between those loads. The
 * accessors search the world again on each call, so they follow a scene change, and they throw
 * when the object is missing.
 */
#include "support/GameFixture.h"

#include <stdexcept>

#include "content/Scenes.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/store/MemoryStore.h"
#include "profile/GlobalController.h"
#include "road/MapController.h"
#include "road/MapPool.h"
#include "road/ObjectPool.h"
#include "run/CameraBehaviour.h"
#include "run/GameManager.h"
#include "run/InputManager.h"
#include "run/Player.h"

namespace lr::test {

namespace {
// Throws instead of returning null, so a test stops with the name of the missing object and not
// with a crash.
template <class T>
T& Required(platform::World& w, const char* what) {
    T* found = w.FindObjectOfType<T>(true);
    if (!found) throw std::runtime_error(std::string("the game scene has no ") + what);
    return *found;
}
}  // namespace

GameFixture::GameFixture() : GameFixture(Setup{}) {}

// The order matters: the store has to be filled before scene 0 boots the global state from it, and
// beforeGame has to run before scene 1 is built.
GameFixture::GameFixture(Setup setup) : worldPtr(std::make_unique<platform::World>(setup.seed)) {
    platform::World& w = *worldPtr;
    w.log.echo = false;
    w.store = std::make_unique<platform::MemoryStore>();
    if (setup.returningPlayer) w.store->SetInt("tutorial", 1);
    // Runs after the tutorial key is written, so a test's own profile can override it.
    if (setup.profile) setup.profile(*w.store);
    content::RegisterScenes(w);
    w.scenes.LoadScene(0);
    w.FlushSceneLoad();
    if (!profile::GlobalController::instance) throw std::runtime_error("the GlobalController did not boot");
    if (setup.beforeGame) setup.beforeGame(global());
    // Boot may itself have asked for the game scene, as for a new player. That load is carried out
    // only now, so beforeGame still comes ahead of it.
    if (w.scenes.loadPending()) w.FlushSceneLoad();
    if (setup.startGame) StartGame();
}

GameFixture::~GameFixture() = default;

void GameFixture::StartGame() {
    // Does nothing when the game scene is already active, so a run that boot has started is not
    // rebuilt.
    if (worldPtr->scenes.activeSceneIndex() != 1) {
        worldPtr->scenes.LoadScene(1);
        worldPtr->FlushSceneLoad();
    }
}

void GameFixture::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) worldPtr->Tick(dt);
}

void GameFixture::Seconds(double s, float dt) {
    // The small allowance absorbs rounding: 0.5 s at 1/60 s is 30 ticks, and a sum falling a hair
    // short of 0.5 would otherwise add a 31st.
    const double end = worldPtr->time.realtimeSinceStartup + s - 1e-9;
    while (worldPtr->time.realtimeSinceStartup < end) worldPtr->Tick(dt);
}

// The predicate is asked before the first tick and once more after the last, so a condition met on
// the final tick still counts, and a limit of 0 still checks once.
bool GameFixture::RunUntil(const std::function<bool()>& done, double maxSeconds, float dt) {
    const double end = worldPtr->time.realtimeSinceStartup + maxSeconds;
    while (!done()) {
        if (worldPtr->time.realtimeSinceStartup >= end) return false;
        worldPtr->Tick(dt);
    }
    return true;
}

// The instance is a static shared by the whole process, not something looked up in this fixture's
// world.
profile::GlobalController& GameFixture::global() const {
    if (!profile::GlobalController::instance) throw std::runtime_error("no GlobalController");
    return *profile::GlobalController::instance;
}
run::GameManager& GameFixture::game() const {
    return Required<run::GameManager>(*worldPtr, "GameManager");
}
run::Player& GameFixture::player() const {
    return Required<run::Player>(*worldPtr, "Player");
}
run::InputManager& GameFixture::input() const {
    return Required<run::InputManager>(*worldPtr, "InputManager");
}
road::MapController& GameFixture::map() const {
    return Required<road::MapController>(*worldPtr, "MapController");
}
run::CameraBehaviour& GameFixture::camera() const {
    return Required<run::CameraBehaviour>(*worldPtr, "CameraBehaviour");
}
platform::AnimationController& GameFixture::carAnimator() const {
    auto* a = player().animator;
    if (!a) throw std::runtime_error("the car has no AnimationController");
    return *a;
}

// The spawner is switched off before the pools are emptied and stays off until a test enables it
// again. Pools that the scene leaves unset are skipped.
void GameFixture::ClearRoad() {
    road::MapController& m = map();
    m.enabled = false;
    for (road::ObjectPool* pool : {m.coinsPool, m.enemiesPool, m.boostsPool, m.sapphireGemPool, m.conesPool})
        if (pool) pool->DisableAllObjects();
}

}  // namespace lr::test
