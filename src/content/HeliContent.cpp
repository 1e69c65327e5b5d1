// The helicopter attack's objects of the game scene: the helicopter with its flight
// animations, launchers and lane markers, the rocket and its explosion, and the warning that
// precedes the attack.
#include "content/HeliContent.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/DataLoader.h"
#include "content/Look.h"
#include "content/Meshes.h"
#include "heli/Explosion.h"
#include "heli/ExplosionPool.h"
#include "heli/HeliHandler.h"
#include "heli/HeliWarning.h"
#include "heli/Helicopter.h"
#include "heli/Rocket.h"
#include "heli/RocketTarget.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "road/ShardBehaviour.h"
#include "run/GameManager.h"
#include "run/Lanes.h"

namespace lr::content {

namespace {

using platform::SceneObject;
namespace anim = platform::anim;

// AddHelicopter makes one marker for each entry, in this order, so a marker's index in the
// helicopter's target list is also its lane's index here.
constexpr auto& kLanes = run::kLaneX;
constexpr int kShards = 6;
// Made with the scene: the lowest difficulty's salvos keep two rockets and four explosions in
// play at once. Harder attacks grow the pools at their first salvos.
constexpr int kRocketsReady = 4;
constexpr int kExplosionsReady = 8;
// Over the road, under the run screens (10): the pause screen, the dead screen and the results
// cover the warning as they cover the road, and its panel sits clear of the heads-up display.
constexpr int kWarningSortOrder = 5;

// The returned template holds a recipe, not an object: the function inside runs for each explosion
// made from it and builds a complete set of effects and shards under that explosion's root.
platform::ObjectTemplate ExplosionTemplate() {
    return {"Explosion", [](SceneObject& root) {
                // Fireball, smoke and sparks come with the look; the pool puts the effect away.
                look::BuildExplosionEffect(root);
                auto& blast = root.Add<heli::Explosion>();
                // Has to follow BuildExplosionEffect, which makes the effects gathered here; the
                // list is filled once and would miss whatever is added to the root later.
                root.GetAllInChildren(blast.effects, true);
                // A look without a "Fireball" child is accepted: the pointer then keeps its
                // default value.
                if (SceneObject* fire = root.Find("Fireball"))
                    blast.fireball = fire->Get<platform::ParticleEmitter>();
                for (int i = 0; i < kShards; ++i) {
                    SceneObject& shard = root.CreateChild("Shard");
                    // All the shards are placed on the same spot, the one the explosion component
                    // itself holds, so the start position is defined in one place.
                    shard.transform.localPosition = blast.shardStart;
                    shard.Add<road::ShardBehaviour>();
                    auto& box = shard.Add<platform::BoxCollider>();
                    box.size = {0.35f, 0.35f, 0.35f};
                    auto& body = shard.Add<platform::PhysicsBody>();
                    body.mass = 3;
                    // The explosion keeps plain pointers to the bodies. The shards are children of
                    // the same root, which owns them, so they must not be destroyed separately
                    // while the explosion still lists them.
                    blast.shards.push_back(&body);
                    look::AddMesh(shard.CreateChild("Model"), meshes::Debris());
                }
            }};
}

// The speed is copied into the template, so changing the tuning later does not affect rockets made
// from it. The pool is held by reference and must outlive the template and every rocket built from
// it.
platform::ObjectTemplate RocketTemplate(float speed, heli::ExplosionPool& explosions) {
    return {"Rocket", [speed, &explosions](SceneObject& root) {
                SceneObject& body = root.CreateChild("Body");
                look::AddRocket(body.CreateChild("Model"));
                // The smoke is a sibling of the body, so it outlives the explosion and fades.
                SceneObject& smoke = root.CreateChild("Smoke");
                smoke.transform.localPosition = {0, 0, -0.6f};
                auto& emitter = look::AddRocketSmoke(smoke);
                // A child that starts inactive, handed to the rocket as its stowage; it is
                // separate from the body and the smoke, so switching it off leaves both of them as
                // they are.
                SceneObject& stowage = root.CreateChild("Spent");
                stowage.SetActive(false);
                auto& rocket = root.Add<heli::Rocket>();
                rocket.rocket = &body;
                rocket.stowage = &stowage;
                rocket.explosions = &explosions;
                rocket.smoke = &emitter;
                rocket.rocketSpeed = speed;
            }};
}

// The helicopter flies in from far behind the car, hangs behind it while it attacks and
// climbs away. The markers stay up a moment into the departure, until the last rockets land.
std::shared_ptr<const platform::ControllerDefinition> FlightAnimation(const HeliTuning& t) {
    // The clips find their objects by the names "Craft" and "Targets", which must match the
    // children AddHelicopter creates under the object that carries this controller.
    const glm::vec3 hover{t.hover[0], t.hover[1], t.hover[2]};
    // The starting point, 14 above the hover point and 60 behind it: a hover of (0, 6, -9) gives
    // (0, 20, -69). AddHelicopter places the craft with the same offsets, so change both together.
    const glm::vec3 far{hover.x, hover.y + 14.0f, hover.z - 60.0f};
    const glm::vec3 gone{hover.x + 10.0f, hover.y + 16.0f, hover.z - 55.0f};
    // The fly-in keys scale with this time. With 3 seconds the craft is 1.5 above and 4 behind the
    // hover point at 2.1 s, then settles on it at 3 s, when IntroAnimationDone is raised.
    const float in = t.flyInSeconds;
    // The markers go out after one second or half the departure, whichever is shorter: at 1 s for
    // a 4-second departure, at 0.5 s for a 1-second one. They are therefore off before the clip
    // ends and raises EventDone.
    const float away = t.flyAwaySeconds;
    // "Away" holds until the "Start" trigger, and the fly-in passes to the looping hover by
    // itself. "Fly Away" is accepted from the hover and from the fly-in, so an attack can be
    // broken off before the craft arrives. No transition leads out of "Fly Away".
    return anim::Controller("Helicopter")
        .State("Away", anim::Clip().Position("Craft", {{0, far}}).Active("Targets", {{0, false}}))
        .State("Fly In",
               anim::Clip()
                   .Length(in)
                   .Position("Craft", {{0, far}, {0.7f * in, hover + glm::vec3(0, 1.5f, -4)}, {in, hover}})
                   .Rotation("Craft", {{0, {18, 0, 0}}, {0.7f * in, {8, 0, 0}}, {in, {0, 0, 0}}})
                   .Active("Targets", {{0, true}})
                   .Event(in, "IntroAnimationDone"))
        .State("Hover",
               anim::Clip()
                   .Length(2.0f)
                   .Loop()
                   .Position("Craft", {{0, hover}, {1.0f, hover + glm::vec3(0, 0.3f, 0)}, {2.0f, hover}})
                   .Active("Targets", {{0, true}}))
        .State("Fly Away",
               anim::Clip()
                   .Length(away)
                   .Position("Craft", {{0, hover}, {away, gone}})
                   .Rotation("Craft", {{0, {0, 0, 0}}, {0.4f * away, {-12, 20, -18}}, {away, {-15, 35, -20}}})
                   .Active("Targets", {{0, true}, {std::min(1.0f, 0.5f * away), false}})
                   .Event(away, "EventDone"))
        .Transition("Away", "Fly In")
        .OnTrigger("Start")
        .Duration(0)
        .Transition("Fly In", "Hover")
        .ExitTime(1)
        .Duration(0)
        .Transition("Hover", "Fly Away")
        .OnTrigger("Fly Away")
        .Duration(0.25f)
        .Transition("Fly In", "Fly Away")
        .OnTrigger("Fly Away")
        .Duration(0.25f)
        .Entry("Away")
        .Build();
}

// A marker's lock-on: the ring swells and settles back, announcing the lock on the way.
std::shared_ptr<const platform::ControllerDefinition> MarkerAnimation(const HeliTuning& t) {
    // With 0.6 seconds the ring starts at 0.6 of its size, peaks at 1.5 after 0.3 s and is back to
    // 1 at 0.6 s. Only x and z change, so its height stays the same. The lock time is in seconds
    // from the start of the clip, not a fraction of it.
    const float length = t.markerAppearSeconds;
    return anim::Controller("Marker")
        .State("Idle", anim::Clip().Scale("Model", {{0, {1, 1, 1}}}))
        .State(
            "Appear",
            anim::Clip()
                .Length(length)
                .Scale("Model", {{0, {0.6f, 1, 0.6f}}, {0.5f * length, {1.5f, 1, 1.5f}}, {length, {1, 1, 1}}})
                .Event(t.markerLockAt, "LockReady"))
        .AnyState("Appear")
        .OnTrigger("Appear")
        .Duration(0)
        .Transition("Appear", "Idle")
        .ExitTime(1)
        .Duration(0)
        .Entry("Idle")
        .Build();
}

// Builds the warning as an object of its own, with the canvas and the HeliWarning on the root and
// everything visible under one panel that can be switched as a whole.
void AddWarning(platform::World& world, run::GameManager& gameManager) {
    SceneObject& root = world.CreateObject("Helicopter Warning");
    root.Add<platform::Canvas>().sortOrder = kWarningSortOrder;
    SceneObject& panel = root.CreateChild("Warning Panel");
    // Hung from the middle of the top edge: 260 high and centred 540 down, the panel covers the
    // band from 410 to 670 units below the top.
    panel.Add<platform::LayoutRect>().Place({0.5f, 1.0f}, {0, -540}, {900, 260});
    auto& back = panel.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0xB71C1C));
    back.color.a = 0.82f;
    back.cornerRadius = 28;
    // Taps on the panel pass through to whatever lies beneath it.
    back.raycastTarget = false;

    SceneObject& title = panel.CreateChild("Title");
    auto& titleRect = title.Add<platform::LayoutRect>();
    // The title takes the upper 55 percent of the panel. The hint and the countdown share the
    // lower 45 percent, 117 of 260 units, split at 0.78 of the width so that they cannot overlap;
    // move the shared edges together.
    titleRect.SetAnchors({0, 0.45f}, {1, 1});
    titleRect.SetOffsets({20, 0}, {-20, -16});
    auto& titleText = title.Add<platform::TextLabel>("HELICOPTER INCOMING!");
    titleText.fontSize = 64;
    titleText.bold = true;
    titleText.horizontalAlign = platform::HorizontalAlign::Center;
    titleText.verticalAlign = platform::VerticalAlign::Middle;

    SceneObject& hint = panel.CreateChild("Hint");
    auto& hintRect = hint.Add<platform::LayoutRect>();
    hintRect.SetAnchors({0, 0}, {0.78f, 0.45f});
    hintRect.SetOffsets({24, 12}, {0, 0});
    auto& hintText = hint.Add<platform::TextLabel>("Stay out of the marked lanes");
    hintText.fontSize = 40;
    hintText.horizontalAlign = platform::HorizontalAlign::Center;
    hintText.verticalAlign = platform::VerticalAlign::Middle;

    SceneObject& countdown = panel.CreateChild("Countdown");
    auto& countdownRect = countdown.Add<platform::LayoutRect>();
    countdownRect.SetAnchors({0.78f, 0}, {1, 0.45f});
    countdownRect.SetOffsets({0, 12}, {-24, 0});
    auto& countdownText = countdown.Add<platform::TextLabel>("6");
    countdownText.fontSize = 72;
    countdownText.bold = true;
    countdownText.color = platform::Rgb(0xFFEB3B);
    countdownText.horizontalAlign = platform::HorizontalAlign::Center;
    countdownText.verticalAlign = platform::VerticalAlign::Middle;

    auto& warning = root.Add<heli::HeliWarning>();
    warning.gameManager = &gameManager;
    warning.panel = &panel;
    warning.countdownText = &countdownText;
    // Only the panel is hidden; the root with the HeliWarning stays active, so the component can
    // still bring the panel up.
    panel.SetActive(false);
}

}  // namespace

// Reads the tuning field by field, giving the permitted range with each one. The lower limits on
// the durations are above zero because the animations place their keys at fractions of them.
HeliTuning ReadHeliTuning(const DataField& root) {
    HeliTuning t;
    t.rocketSpeed = root["rocketSpeed"].Float(1, 1000);
    t.hover = root["hover"].Vector3(-1000, 1000);
    t.flyInSeconds = root["flyInSeconds"].Float(0.1f, 30);
    t.flyAwaySeconds = root["flyAwaySeconds"].Float(0.1f, 30);
    const DataField marker = root["marker"];
    // Read before the lock time, because it is that field's upper limit: with 0.5 here, lockAt may
    // run from 0 to 0.5.
    t.markerAppearSeconds = marker["appearSeconds"].Float(0.01f, 5);
    // The lock must lie inside the appear animation, or the lock sound would never play.
    t.markerLockAt = marker["lockAt"].Float(0, t.markerAppearSeconds);
    return t;
}

// The result leaves the callback through the captured local, which still has its default values if
// the callback is not run.
HeliTuning ParseHeliTuning(const std::string& jsonText, const std::string& file) {
    HeliTuning t;
    ParseDataText(jsonText, file, [&](const DataField& root) { t = ReadHeliTuning(root); });
    return t;
}

// Returns a reference into the loaded game data, not a copy. When the data is not available it
// throws a DataError with the loader's message, so there is no fallback tuning.
const HeliTuning& DefaultHeliTuning() {
    std::string error;
    const GameData* data = LoadedGameData(&error);
    if (!data) throw DataError(error);
    return data->heli;
}

// Builds the helicopter, its markers, the explosion pool and the warning, then links them by plain
// pointers. The car and the game manager are only borrowed and must stay alive as long as these
// objects use them.
heli::Helicopter& AddHelicopter(platform::World& world, run::GameManager& gameManager, SceneObject& car,
                                const HeliTuning& t) {
    SceneObject& root = world.CreateObject("Helicopter");
    // Inactive until the attack: its behaviours are created when it first comes.
    root.SetActive(false);

    SceneObject& craft = root.CreateChild("Craft");
    craft.transform.localPosition = {t.hover[0], t.hover[1] + 14.0f, t.hover[2] - 60.0f};
    // "Body", "Main Rotor" (spinning) and "Tail Rotor".
    look::AddHelicopter(craft);
    std::vector<platform::Transform*> launchers;
    // Left comes first, at x = -1.3, then right at 1.3, and the launcher list keeps that order.
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& launcher = craft.CreateChild(side < 0 ? "Launcher Left" : "Launcher Right");
        launcher.transform.localPosition = {side * 1.3f, -0.6f, 0.9f};
        launchers.push_back(&launcher.transform);
    }

    // A sibling of the craft, not a child, so the markers stay on their lanes while the craft
    // flies, bobs and banks.
    SceneObject& group = root.CreateChild("Targets");
    std::vector<SceneObject*> markers;
    // One definition serves all the markers; each has its own controller to play it.
    const auto markerAnimation = MarkerAnimation(t);
    for (float x : kLanes) {
        SceneObject& marker = group.CreateChild("Marker");
        marker.transform.localPosition = {x, 0.02f, 0};
        look::AddLaneMarker(marker.CreateChild("Model"));
        auto& appear = marker.Add<platform::AnimationController>(markerAnimation);
        auto& lock = marker.Add<heli::RocketTarget>();
        appear.BindEvent("LockReady", lock, &heli::RocketTarget::LockReady);
        // Each marker is off in its own right, so the flight clips switching on the group do not
        // show it; it must also be activated itself.
        marker.SetActive(false);
        markers.push_back(&marker);
    }

    auto& flight = root.Add<platform::AnimationController>(FlightAnimation(t));
    auto& helicopter = root.Add<heli::Helicopter>();
    helicopter.player = &car;
    helicopter.animator = &flight;
    helicopter.targets = markers;
    // The pool sits on a separate inactive object, outside the helicopter's root, so switching the
    // helicopter on or off does not touch the spare explosions.
    SceneObject& store = world.CreateObject("Spare Explosions");
    store.SetActive(false);
    auto& explosions = store.Add<heli::ExplosionPool>();
    // The order matters from here: the pool needs its template before Prepare, and the helicopter
    // needs its missile before PrepareRockets. The launchers, game manager and craft are set only
    // afterwards, so PrepareRockets must not rely on them.
    explosions.explosion = ExplosionTemplate();
    helicopter.missile = RocketTemplate(t.rocketSpeed, explosions);
    explosions.Prepare(kExplosionsReady);
    helicopter.PrepareRockets(kRocketsReady);
    helicopter.launchers = launchers;
    helicopter.gameManager = &gameManager;
    helicopter.craft = &craft;
    auto& handler = root.Add<heli::HeliHandler>();
    handler.helicopter = &helicopter;
    handler.gameManager = &gameManager;
    // These names must match the events in the flight clips exactly: the first is raised at the
    // end of the fly-in, the second at the end of the departure.
    flight.BindEvent("IntroAnimationDone", handler, &heli::HeliHandler::IntroAnimationDone);
    flight.BindEvent("EventDone", handler, &heli::HeliHandler::EventDone);

    // The game manager gets the root as well as the component, since the root is the object that
    // was made inactive above and has to be switched on for an attack.
    gameManager.helicopter = &root;
    gameManager.helicopterComponent = &helicopter;
    // Kept outside the helicopter's root, which is still inactive when the warning has to appear.
    AddWarning(world, gameManager);
    return helicopter;
}

}  // namespace lr::content
