// The game scene (build index 1): the car, the chase camera, the ground, the five object pools
// and the road pool with their templates. Meshes and colours of the visible parts are added by
// the look under the children named "Model".
#include "content/GameScene.h"

#include <memory>
#include <string_view>

#include "content/CaptionsContent.h"
#include "content/DataLoader.h"
#include "content/GhostContent.h"
#include "content/HeliContent.h"
#include "content/HudContrastContent.h"
#include "content/Look.h"
#include "content/Meshes.h"
#include "content/RunScreens.h"
#include "content/RunTuning.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/TrailEffect.h"
#include "road/Collectable.h"
#include "road/CollectablePool.h"
#include "road/EnemyBehaviour.h"
#include "road/EnemyPool.h"
#include "road/MapController.h"
#include "road/MapPool.h"
#include "road/MapTrackBehaviour.h"
#include "road/ObstaclePool.h"
#include "run/CameraBehaviour.h"
#include "run/GameManager.h"
#include "run/InputManager.h"
#include "run/Lanes.h"
#include "run/Player.h"

namespace lr::content {

namespace {

// The width-to-height ratio whose sideways view the run camera keeps on narrower screens.
constexpr float kRunCameraFitAspect = 0.7f;

using platform::SceneObject;
namespace anim = platform::anim;

constexpr float kLane = run::kLaneSpacing;

// The camera's turn between the car and the helicopter, and the height it looks down on the
// road from half way round.
constexpr float kCameraTurnSeconds = 1.5f;
constexpr float kTurnHeight = 10.0f;
// The lens after a crash: high and a little behind the spot where the car crashed, tilted down
// the road the wreck flies along, so cars that come up behind it pass under the picture.
constexpr float kWreckHeight = 13.0f;
constexpr float kWreckBack = 10.0f;
constexpr float kWreckPitch = 40.0f;
constexpr float kWreckRiseSeconds = 1.2f;

// The ground strip under the road keeps level with the car, so wrecks and cones that leave the
// road always land on something.
class FollowAlongRoad : public platform::Behaviour {
public:
    SceneObject* target = nullptr;
    void OnLateUpdate() override {
        if (!target) return;
        glm::vec3 p = transform().position();
        p.z = target->transform.position().z;
        transform().SetPosition(p);
    }
};

platform::BoxCollider& Box(SceneObject& o, glm::vec3 size, glm::vec3 center, bool trigger) {
    auto& box = o.Add<platform::BoxCollider>();
    box.size = size;
    box.center = center;
    box.isTrigger = trigger;
    return box;
}

platform::PhysicsBody& Body(SceneObject& o, bool kinematic, float mass) {
    auto& body = o.Add<platform::PhysicsBody>();
    body.isKinematic = kinematic;
    body.mass = mass;
    return body;
}

// The car's lanes. In the attack section the camera looks back at the helicopter, so a swipe
// to the left ("Forward") takes the car to the lane on world +x and one to the right
// ("Backward") to world -x.
std::shared_ptr<const platform::ControllerDefinition> CarLanes(const RunTuning& t) {
    const float change = t.laneChangeSeconds;
    return anim::Controller("Car")
        .State("Center", anim::Clip().Position(0, 0, 0))
        .State("Left", anim::Clip().Position(-kLane, 0, 0))
        .State("Right", anim::Clip().Position(kLane, 0, 0))
        .State("Forward", anim::Clip().Position(kLane, 0, 0))
        .State("Backward", anim::Clip().Position(-kLane, 0, 0))
        .AnyState("Center")
        .OnTrigger("Recenter")
        .Duration(t.recenterSeconds)
        .Transition("Center", "Left")
        .OnTrigger("Left")
        .Duration(change)
        .Transition("Left", "Center")
        .OnTrigger("Right")
        .Duration(change)
        .Transition("Center", "Right")
        .OnTrigger("Right")
        .Duration(change)
        .Transition("Right", "Center")
        .OnTrigger("Left")
        .Duration(change)
        .Transition("Center", "Forward")
        .OnTrigger("Forward")
        .Duration(change)
        .Transition("Forward", "Center")
        .OnTrigger("Backward")
        .Duration(change)
        .Transition("Center", "Backward")
        .OnTrigger("Backward")
        .Duration(change)
        .Transition("Backward", "Center")
        .OnTrigger("Forward")
        .Duration(change)
        .Entry("Center")
        .Build();
}

// The lens sits behind the car while dodging traffic and turns round to face the helicopter
// during the attack. The turn swings up over the car and looks down on the road half way, so
// the picture shows the road all the way round rather than the grass beside it. After a crash
// the lens rises and looks down the road at the wreck from above the traffic that comes up
// behind it.
std::shared_ptr<const platform::ControllerDefinition> CameraPhases(const RunTuning& t) {
    const glm::vec3 behind{t.cameraOffset[0], t.cameraOffset[1], t.cameraOffset[2]};
    const glm::vec3 ahead{0.0f, t.cameraOffset[1] + 2.5f, -t.cameraOffset[2] + 2.0f};
    const glm::vec3 over{0.0f, kTurnHeight, (behind.z + ahead.z) * 0.5f};
    const float pitch = t.cameraPitchDegrees;
    const glm::vec3 lookBehind{pitch, 0, 0}, lookAhead{pitch, 180, 0}, lookDown{90, 90, 0};
    const float half = kCameraTurnSeconds * 0.5f;
    return anim::Controller("Main Camera")
        .State("Car", anim::Clip().Position("Lens", {{0, behind}}).Rotation("Lens", {{0, lookBehind}}))
        .State("Turn To Helicopter",
               anim::Clip()
                   .Length(kCameraTurnSeconds)
                   .Position("Lens", {{0, behind}, {half, over}, {kCameraTurnSeconds, ahead}})
                   .Rotation("Lens", {{0, lookBehind}, {half, lookDown}, {kCameraTurnSeconds, lookAhead}}))
        .State("Helicopter",
               // Looking back along the road with the helicopter low enough in the picture that
               // the distance counter below the coin boxes never hides its rotor.
               anim::Clip().Position("Lens", {{0, ahead}}).Rotation("Lens", {{0, lookAhead}}))
        .State("Turn To Car",
               anim::Clip()
                   .Length(kCameraTurnSeconds)
                   .Position("Lens", {{0, ahead}, {half, over}, {kCameraTurnSeconds, behind}})
                   .Rotation("Lens", {{0, lookAhead}, {half, lookDown}, {kCameraTurnSeconds, lookBehind}}))
        .State("Wreck", anim::Clip()
                            .Position("Lens", {{0, {0, kWreckHeight, -kWreckBack}}})
                            .Rotation("Lens", {{0, {kWreckPitch, 0, 0}}}))
        .State("Wreck Facing Back", anim::Clip()
                                        .Position("Lens", {{0, {0, kWreckHeight, kWreckBack}}})
                                        .Rotation("Lens", {{0, {kWreckPitch, 180, 0}}}))
        .Transition("Car", "Turn To Helicopter")
        .OnTrigger("Helicopter Phase")
        .Duration(0)
        .Transition("Turn To Helicopter", "Helicopter")
        .ExitTime(1)
        .Duration(0)
        .Transition("Helicopter", "Turn To Car")
        .OnTrigger("Car Phase")
        .Duration(0)
        .Transition("Turn To Car", "Car")
        .ExitTime(1)
        .Duration(0)
        // A phase change in the middle of a turn (a very short attack) blends into the other.
        .Transition("Turn To Helicopter", "Car")
        .OnTrigger("Car Phase")
        .Duration(kCameraTurnSeconds * 0.5f)
        .Transition("Turn To Car", "Helicopter")
        .OnTrigger("Helicopter Phase")
        .Duration(kCameraTurnSeconds * 0.5f)
        .AnyState("Wreck")
        .OnTrigger("Wreck")
        .Duration(kWreckRiseSeconds)
        .AnyState("Wreck Facing Back")
        .OnTrigger("Wreck Facing Back")
        .Duration(kWreckRiseSeconds)
        .Entry("Car")
        .Build();
}

// A pickup's idle spin and its collect animation, whose end returns it to its pool.
std::shared_ptr<const platform::ControllerDefinition> PickupAnimation() {
    return anim::Controller("Pickup")
        .Bool("collected", false)
        .State("Idle",
               anim::Clip().Length(1.2f).Loop().Rotation(
                   "Model", {{0, {0, 0, 0}}, {0.4f, {0, 120, 0}}, {0.8f, {0, 240, 0}}, {1.2f, {0, 360, 0}}}))
        .State("Collected", anim::Clip()
                                .Length(0.3f)
                                .Position("Model", {{0, {0, 0, 0}}, {0.3f, {0, 1.5f, 0}}})
                                .Scale("Model", {{0, {1, 1, 1}}, {0.3f, {0.1f, 0.1f, 0.1f}}})
                                .Event(0.3f, "CollectAnimationDone"))
        .Transition("Idle", "Collected")
        .WhenBool("collected", true)
        .Duration(0)
        .Transition("Collected", "Idle")
        .WhenBool("collected", false)
        .Duration(0)
        .Entry("Idle")
        .Build();
}

platform::ObjectTemplate PickupTemplate(const char* name, const char* worth, float height, glm::vec3 size) {
    auto animation = PickupAnimation();
    return {name, [=](SceneObject& root) {
                root.transform.localPosition = {0, height, 0};
                SceneObject& pickup = root.CreateChild("Pickup");
                pickup.tag = "Collectable";
                SceneObject& model = pickup.CreateChild("Model");
                if (std::string_view(worth) == "sapphires")
                    look::AddGem(model);
                else
                    look::AddCoin(model);
                Box(pickup, size, {0, 0, 0}, true);
                auto& animator = pickup.Add<platform::AnimationController>(animation);
                auto& collectable = pickup.Add<road::Collectable>();
                collectable.collectableName = worth;
                collectable.animator = &animator;
                road::Collectable* c = &collectable;
                animator.BindEvent("CollectAnimationDone", [c] { c->CollectAnimationDone(); });
            }};
}

platform::ObjectTemplate TrafficTemplate(const RunTuning& t) {
    const float speed = t.trafficSpeed;
    return {
        "Traffic Car", [speed](SceneObject& root) {
            root.Add<road::MapTrackBehaviour>();
            SceneObject& body = root.CreateChild("Body");
            body.tag = "Enemy";
            Box(body, {2.0f, 1.6f, 4.4f}, {0, 0.8f, 0}, true);
            Body(body, true, 1200);
            body.Add<road::EnemyBehaviour>().speed = speed;
            SceneObject& model = body.CreateChild("Model");
            auto& renderer = model.Add<platform::MeshRenderer>();
            renderer.materials.push_back(platform::MakeMaterial(platform::Rgb(0x4FC3F7), "Traffic Paint"));
            look::DressTraffic(renderer);
            // Each clone gets its own paint now, so tinting it on the road allocates nothing.
            if (!renderer.materials.empty()) renderer.MaterialInstance(0);
        }};
}

platform::ObjectTemplate ConeTemplate() {
    return {"Cone", [](SceneObject& root) {
                root.Add<road::MapTrackBehaviour>();
                SceneObject& body = root.CreateChild("Body");
                body.tag = "Obstacle";
                Box(body, {0.7f, 0.9f, 0.7f}, {0, 0.45f, 0}, false);
                Body(body, false, 4);
                look::AddCone(body.CreateChild("Model"));
            }};
}

platform::ObjectTemplate BoostTemplate() {
    return {"Boost", [](SceneObject& root) {
                root.transform.localPosition = {0, 0.05f, 0};
                root.tag = "Boost";
                root.Add<road::MapTrackBehaviour>();
                Box(root, {2.2f, 0.6f, 2.2f}, {0, 0.3f, 0}, true);
                look::AddBoost(root.CreateChild("Model"));
            }};
}

platform::ObjectTemplate SegmentTemplate(bool walls) {
    return {walls ? "Road Segment Walls" : "Road Segment", [walls](SceneObject& root) {
                root.Add<road::MapTrackBehaviour>().hasWall = walls;
                look::AddRoadSegment(root.CreateChild("Model"), walls);
                SceneObject& ground = root.CreateChild("Ground");
                ground.tag = "Terrain";
                Box(ground, {12.0f, 1.0f, 100.0f}, {0, -0.5f, 50.0f}, false);
                if (walls) {
                    for (float side : {-1.0f, 1.0f}) {
                        SceneObject& wall = root.CreateChild(side < 0 ? "Wall Left" : "Wall Right");
                        wall.transform.localPosition = {side * 5.75f, 0, 0};
                        Box(wall, {0.5f, 1.2f, 100.0f}, {0, 0.6f, 50.0f}, false);
                        wall.CreateChild("Model");
                    }
                }
            }};
}

template <class PoolType>
PoolType& Pool(SceneObject& parent, const char* name, platform::ObjectTemplate tmpl, int size) {
    SceneObject& o = parent.CreateChild(name);
    auto& pool = o.Add<PoolType>();
    pool.objectTemplate = std::move(tmpl);
    pool.startingPoolSize = size;
    return pool;
}

}  // namespace

void BuildGameSceneContent(platform::World& world, const RunTuning& t) {
    world.time.fixedDeltaTime = t.physicsStep;
    // Every look of the road and the traffic is made with the first run, not in the first
    // restart that happens to pick it: a restart frame only clones what exists (they are kept
    // for the process, so this costs the first run alone).
    for (const bool walls : {false, true})
        for (int v = 0; v < meshes::kSceneryVariants; ++v) meshes::RoadSegment(walls, v);
    for (int style = 0; style < meshes::kTrafficStyles; ++style) meshes::Car(style);

    SceneObject& managers = world.CreateObject("Game Manager");
    auto& gameManager = managers.Add<run::GameManager>();
    gameManager.expPerBoost = t.expPerBoost;
    gameManager.expPerCoins = t.expPerCoins;
    gameManager.additionalExperience = t.additionalExperience;
    gameManager.rankExpBonusModifier = t.rankExpBonusModifier;
    gameManager.lifesForAd = t.lifesForAd;
    auto& inputManager = managers.Add<run::InputManager>();

    // The car: the wrapper drives along the road, the car object inside it changes lane.
    SceneObject& wrapper = world.CreateObject("Player Wrapper");
    SceneObject& car = wrapper.CreateChild("Player");
    car.tag = "Player";
    car.CreateChild("Model");
    SceneObject& trail = car.CreateChild("Trail");
    trail.transform.localPosition = {0, 0.4f, -2.1f};
    auto& trailEffect = trail.Add<platform::TrailEffect>();
    look::StyleBoostTrail(trailEffect);
    trailEffect.emitting = false;
    Body(car, true, 1000).useGravity = true;
    Box(car, {1.8f, 1.2f, 4.0f}, {0, 0.6f, 0}, true);
    auto& lanes = car.Add<platform::AnimationController>(CarLanes(t));
    look::StylePickupSparkles(car.Add<platform::ParticleEmitter>());
    auto& player = car.Add<run::Player>();
    player.maxForwardSpeed = t.maxForwardSpeed;
    player.accelerationSpeed = t.accelerationSpeed;
    player.sidewardSpeed = t.sidewardSpeed;
    player.difficultySpeed = t.difficultySpeed;
    player.trailRenderer = &trailEffect;
    player.animator = &lanes;
    player.gameManager = &gameManager;
    player.inputManager = &inputManager;
    player.playerWrapper = &wrapper;

    // The camera rig follows the car along the road; its lens is placed by the phase animation.
    SceneObject& rig = world.CreateObject("Main Camera");
    SceneObject& lens = rig.CreateChild("Lens");
    lens.transform.localPosition = {t.cameraOffset[0], t.cameraOffset[1], t.cameraOffset[2]};
    lens.transform.SetLocalEulerAngles({t.cameraPitchDegrees, 0, 0});
    auto& camera = lens.Add<platform::Camera>();
    look::StyleCamera(camera);
    camera.fieldOfView = t.fieldOfView;
    // The three lanes and a car in an outer one stay in the picture on every phone: a narrow
    // screen sees more sky and road, not less of the sides.
    camera.fitAspect = kRunCameraFitAspect;
    // The player hears from where they look: turned round for the attack, a rocket on the
    // left of the picture is on the left.
    lens.Add<platform::AudioListener>();
    look::AddSun(world);
    rig.Add<platform::AnimationController>(CameraPhases(t));
    auto& follow = rig.Add<run::CameraBehaviour>();
    follow.player = &car;
    follow.playerComponent = &player;
    follow.startingPosition = {0, 0, 0};
    follow.cameraComponent = &camera;
    follow.phases = rig.Get<platform::AnimationController>();

    SceneObject& terrain = world.CreateObject("Terrain");
    terrain.tag = "Terrain";
    Box(terrain, {400.0f, 1.0f, 800.0f}, {0, -0.55f, 0}, false);
    look::AddGround(terrain.CreateChild("Model"));
    terrain.Add<FollowAlongRoad>().target = &car;

    // The spawner lays the road from the car forward; this stretch reaches back past the
    // camera, so the tutorial card and the first seconds of a run show road below the car. It
    // only draws: the terrain above carries whatever falls there.
    SceneObject& roadBehind = world.CreateObject("Road Behind The Start");
    roadBehind.transform.localPosition = {0, 0, -meshes::kSegmentLength};
    look::AddRoadSegment(roadBehind, false, 0);

    SceneObject& pools = world.CreateObject("Pools");
    auto& coins = Pool<road::CollectablePool>(
        pools, "Coins", PickupTemplate("Coin", "coins", 1.0f, {1.2f, 1.2f, 0.6f}), t.coinsPool);
    auto& gems = Pool<road::CollectablePool>(
        pools, "Sapphire Gems", PickupTemplate("Sapphire Gem", "sapphires", 1.1f, {1.2f, 1.4f, 1.2f}),
        t.sapphireGemPool);
    auto& traffic = Pool<road::EnemyPool>(pools, "Traffic", TrafficTemplate(t), t.enemiesPool);
    auto& cones = Pool<road::ObstaclePool>(pools, "Cones", ConeTemplate(), t.conesPool);
    auto& boosts = Pool<road::ObjectPool>(pools, "Boosts", BoostTemplate(), t.boostsPool);
    SceneObject& roadObject = pools.CreateChild("Road");
    auto& road = roadObject.Add<road::MapPool>();
    road.mapTracks = {SegmentTemplate(true), SegmentTemplate(false)};
    road.startingPoolPerTrack = t.segmentsPerTrack;

    SceneObject& spawner = world.CreateObject("Map Controller");
    auto& map = spawner.Add<road::MapController>();
    map.maxDistanceInstancing = t.maxDistanceInstancing;
    map.player = &car;
    map.playerComponent = &player;
    map.coinsPool = &coins;
    map.enemiesPool = &traffic;
    map.boostsPool = &boosts;
    map.sapphireGemPool = &gems;
    map.conesPool = &cones;
    map.mapPool = &road;
    map.spawnGrids = DefaultSpawnGrids();
    map.gameManager = &gameManager;
    map.sapphireGemChance = t.sapphireGemChance;
    map.coinChance = t.coinChance;
    map.enemyChance = t.enemyChance;
    map.boostChance = t.boostChance;
    map.coneChance = t.coneChance;
    map.specialCoinChance = t.specialCoinChance;
    map.itemOffset = t.itemOffset;
    map.laneChangeSeconds = t.laneChangeSeconds;
    // A coin or gem rides under the car through its collect animation; there is room for every
    // pickup the pools hold, so a streak of them takes nothing from the heap.
    car.ReserveChildren(car.ChildCount() + static_cast<std::size_t>(t.coinsPool + t.sapphireGemPool));

    gameManager.player = &car;
    gameManager.playerComponent = &player;
    gameManager.mapController = &map;

    AddHelicopter(world, gameManager, car, DefaultHeliTuning());
    AddGhost(world);
    AddRunScreens(world, gameManager);
    AddCaptions(world, gameManager, player, camera);
    AddHudContrast(world);
}

}  // namespace lr::content
