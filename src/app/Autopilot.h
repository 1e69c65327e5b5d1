#pragma once

#include <array>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/input/Input.h"

namespace lr::platform {
class World;
class SceneObject;
class Camera;
}  // namespace lr::platform

namespace lr::heli {
class Helicopter;
}

namespace lr::app {

// A bot that plays through the real input path: it looks at the road ahead the way a player
// does (traffic, cones and pickups by their tags, the car's place on the road) and swipes to
// change lane, to survive first and to collect second. Of the helicopter's attack it knows only
// what the screen shows: a lane marker or a rocket counts once it is drawn inside the picture. After a crash
// it goes on as a player would: it taps to hurry the tally along, answers the alerts (the coin-tripling offer
// is taken or declined as the seed decides), closes the rank-up screen and presses restart once the tally is
// over. It never calls into the game; it reads the screens as they are drawn.
//
// Its skill (0 to 1) makes it play like a weaker player: below 1 it reacts later (it sees the
// road closer than a good player would and acts on the attack as the screen showed it a
// moment ago), misses some swipes (the gesture does not happen and it
// takes a moment to try again) and sometimes heads the wrong way, each more often the lower
// the skill. These slips are drawn from a generator of its own, seeded from the world's seed,
// so a run replays from its seed and the road it is dealt does not depend on the skill. At
// skill 1 it draws nothing and plays as it always has.
//
// With shopping on, a dead screen with something affordable in the garage sends it there
// instead of restarting (GarageShopper has the rule); it then starts the next run from the menu.
//
// It never pauses, so a pause screen is one it did not ask for (a window that lost its focus
// pauses the run): after a moment it presses RESUME, as a player coming back would.
class Autopilot {
public:
    explicit Autopilot(platform::World& world, unsigned long long seed = 0, double skill = 1,
                       bool shop = false);
    ~Autopilot();
    // Feeds the world's input from now on, until the autopilot is destroyed (its feeder then
    // does nothing: a bot dropped before the world must not be called).
    void Attach();

    int swipes() const { return swipeCount; }
    int taps() const { return tapCount; }
    // Coin-tripling offers taken and declined.
    int videosWatched() const { return watched; }
    int offersDeclined() const { return declined; }
    // The slips of a skill below 1.
    int missedSwipes() const { return missed; }
    int wrongChoices() const { return wrong; }
    int purchases() const;
    double skill() const { return skillLevel; }
    // How late it acts on what the screen shows of the attack, in seconds (0 at skill 1).
    double reactionSeconds() const { return reaction; }
    bool shopping() const { return shopper != nullptr; }

    // Called once per frame before the input is sampled.
    void Feed(platform::Input& input, double now);

private:
    static constexpr int kLanes = 3;
    struct LaneView {
        float clearAhead = 0;  // distance to the lane's first traffic car (the look-ahead when none)
        float cones = 0;       // cones before it
        float reward = 0;      // coins and gems before it
    };

    // The helicopter attack as the screen shows it: the lanes its rockets are flying at and
    // the one lane its markers leave out (-1 while no salvo is marked).
    struct AttackView {
        std::array<bool, kLanes> incoming{};
        int safe = -1;
        bool operator==(const AttackView&) const = default;
    };
    AttackView ReadAttack(const heli::Helicopter& helicopter, const platform::Input& input) const;
    // Drawn this frame and inside the picture.
    bool OnScreen(const platform::SceneObject& object, const platform::Input& input) const;
    // The lane to head for next (the current one to stay).
    static int ChooseAttackLane(const AttackView& attack, int current);

    void ReadRoad(const glm::vec3& car, float lookAhead);
    int ChooseLane(int current, float lookAhead) const;
    // Plans through the traffic ahead metre by metre: how far down the road each lane change
    // (now or later) gets the car without touching a car. Returns the lane to head for now;
    // when every way is open, the lane ChooseLane prefers for its pickups.
    int PlanLane(const glm::vec3& car, int current, int preferred);
    void StartSwipe(platform::Input& input, int direction);
    // The tutorial or the dead screen is up: answer what it asks. False when neither is.
    bool EndOfRun(platform::Input& input, double now);
    void Tap(platform::Input& input, glm::vec2 screenPoint);
    bool WatchThisOffer();

    platform::World& world;

    // What the bot looks at, found by walking the scene once and again only when the scene
    // changed (another scene loaded, objects made or destroyed): the engine's look-ups by name
    // and tag walk the whole scene, which every frame cost as much as the game's own work. The
    // road's objects are pooled and live as long as their scene, so the pointers stay good
    // between two walks; which of them are active is asked every frame.
    struct Sight {
        int load = -1;
        std::size_t behaviours = 0;
        std::vector<platform::SceneObject*> traffic, cones, pickups;
        std::vector<platform::SceneObject*> cars, helicopters, tutorials, deadScreens, pauseScreens;
    };
    void LookAround();
    static platform::SceneObject* FirstActive(const std::vector<platform::SceneObject*>& objects);
    Sight sight;
    bool wasShopping = false;

    std::array<LaneView, kLanes> lanes{};
    // The planner's road: traffic per lane (distance ahead), blocked metres, the blocked metres
    // below each metre (a stretch is checked in one step, so the plan grows with the speed, not
    // with its square), reach per metre.
    std::array<std::vector<float>, kLanes> traffic;
    std::array<std::vector<char>, kLanes> blocked;
    std::array<std::vector<int>, kLanes> blockedBelow;
    std::array<std::vector<int>, kLanes> reach;

    // The car between frames, to measure its speed.
    double lastTime = -1;
    float lastZ = 0;
    float speed = 0;

    // A lane change is four frames: press, two drags (or a held tap), lift.
    int swipeStage = 0;
    bool tapping = false;
    float swipeDx = 0;
    glm::vec2 swipeStart{0.0f};
    // Waiting for the car to arrive in the lane asked for.
    int targetLane = -1;
    double swipeTime = 0;
    // +1: a swipe to the right moves the car towards +x. While the helicopter is there the
    // camera faces it, looking back along the road, and the screen's sides are swapped.
    int mapping = 1;
    int swipeCount = 0;

    // In the menu the bot taps the start button like a player: press, then lift the next
    // frame; it tries again now and then (the screen takes no taps while a fade covers it).
    bool TapStart(platform::Input& input, double now);
    bool startPressed = false;
    double nextStartTap = 0;

    unsigned long long seed = 0;
    // A tap is two frames: press, lift.
    bool tapHeld = false;
    double nextTap = 0;
    int tapCount = 0;
    int offersSeen = 0;
    int watched = 0;
    int declined = 0;
    bool answeringOffer = false;

    // Skill: seconds it reacts late, and the chances per lane change of a missed swipe and of
    // the wrong way; all 0 at skill 1.
    double skillLevel = 1;
    float reaction = 0;
    float missRate = 0;
    float wrongRate = 0;
    platform::Random slips;
    double hesitateUntil = 0;
    int missed = 0;
    int wrong = 0;
    // The attack as the screen showed it over the last frames, oldest first: a late player
    // acts on the one of a reaction time ago.
    struct SeenAttack {
        double at = 0;
        AttackView view;
    };
    static constexpr std::size_t kAttackMemory = 64;
    std::array<SeenAttack, kAttackMemory> attackSeen{};
    std::size_t attackSeenFirst = 0, attackSeenCount = 0;
    // The attack as it looked `reaction` seconds ago; false when the bot has not yet seen it.
    bool RecallAttack(double now, AttackView& out) const;
    void RememberAttack(double now, const AttackView& view);

    // A pause it did not ask for, seen since then (negative: none).
    double pauseSeenAt = -1;
    bool ResumeUnaskedPause(platform::Input& input, double now);
    // The lane change decided (want), after the slips of a weaker player.
    int Slip(int current, int want, double now);

    std::unique_ptr<class GarageShopper> shopper;
    // What the feeder reaches the bot through; it goes with the bot.
    std::shared_ptr<Autopilot*> attached;
};

}  // namespace lr::app
