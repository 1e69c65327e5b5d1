#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/GarageShopper.h"
#include "audio/ProfileKeys.h"
#include "heli/Helicopter.h"
#include "heli/Rocket.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderRegistry.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/Lanes.h"

namespace lr::app {

namespace {

constexpr auto& kLaneX = run::kLaneX;

int LaneOf(float x) {
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::fabs(x - kLaneX[i]) < std::fabs(x - kLaneX[best])) best = i;
    return best;
}

// The lanes an object of this half-width blocks, as a bit set.
int LanesTouched(float x, float halfWidth) {
    int mask = 0;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(x - kLaneX[i]) < halfWidth + 0.9f) mask |= 1 << i;
    return mask;
}

constexpr int kEndOfRunFinger = 9;

// At skill 0: reacting this many seconds late, missing this share of the swipes and heading the
// wrong way in this share of the lane changes. The lateness scales with (1 - skill), the slips
// with its cube: slips are what end a weak player's runs, and scaled evenly they left a player of
// 0.5 hardly better than one of 0.2. With the cube, 0.2, 0.5 and 1.0 lie about three times
// apart in median distance (the README has the figures).
constexpr float kMaxReaction = 0.5f;
constexpr float kMaxMissRate = 0.5f;
constexpr float kMaxWrongRate = 0.25f;
// After a missed swipe a player notices and tries again about this much later.
constexpr double kMissRecovery = 0.25;
// Seconds between two taps that hurry the tally along; a person taps about as often.
constexpr double kTapInterval = 0.25;
// A player who finds the game paused (the window lost its focus) takes this long to press
// RESUME; seconds of real time, which runs on while the game stands still.
constexpr double kResumeAfter = 1.5;
// The garage is scene 2; the shopper looks for its manager only there.
constexpr int kGarageScene = 2;

// Any renderer of the object or below it draws this frame.
bool Drawn(const platform::SceneObject& object) {
    if (!object.activeInHierarchy()) return false;
    if (const auto* r = object.Get<platform::MeshRenderer>(); r && r->shouldDraw()) return true;
    for (const auto& child : object.Children())
        if (Drawn(*child)) return true;
    return false;
}

// A button the player can see and press right now: active, interactable and on screen.
const platform::LayoutRect* PressableButton(platform::SceneObject* object, const platform::Input& input) {
    if (!object || !object->activeInHierarchy()) return nullptr;
    const auto* button = object->Get<platform::ButtonView>();
    const auto* rect = object->Get<platform::LayoutRect>();
    if (!button || !rect || !button->interactable) return nullptr;
    const platform::UiRect r = rect->screenRect();
    const bool onScreen = r.min.x >= 0 && r.min.y >= 0 && r.max.x <= static_cast<float>(input.screenWidth) &&
                          r.max.y <= static_cast<float>(input.screenHeight);
    return onScreen && !r.empty() ? rect : nullptr;
}

unsigned long long Mix(unsigned long long x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

Autopilot::Autopilot(platform::World& w, unsigned long long s, double skill, bool shop)
    : world(w), seed(s), slips(Mix(s ^ 0x5EED5EED5EEDull)) {
    skillLevel = std::clamp(skill, 0.0, 1.0);
    const float unskilled = 1.0f - static_cast<float>(skillLevel);
    const float slipping = unskilled * unskilled * unskilled;
    reaction = kMaxReaction * unskilled;
    missRate = kMaxMissRate * slipping;
    wrongRate = kMaxWrongRate * slipping;
    if (shop) shopper = std::make_unique<GarageShopper>(w);
    // The plan's length follows the car's speed: room for far more metres than the car ever
    // covers in its look-ahead, so the planner does not reallocate as the car speeds up.
    for (int l = 0; l < kLanes; ++l) {
        traffic[static_cast<std::size_t>(l)].reserve(64);
        blocked[static_cast<std::size_t>(l)].reserve(1024);
        blockedBelow[static_cast<std::size_t>(l)].reserve(1025);
        reach[static_cast<std::size_t>(l)].reserve(1024);
    }
}

Autopilot::~Autopilot() = default;

int Autopilot::purchases() const {
    return shopper ? shopper->purchases() : 0;
}

int Autopilot::Slip(int current, int want, double now) {
    if (want == current || (missRate <= 0 && wrongRate <= 0)) return want;
    if (now < hesitateUntil) return current;
    if (slips.Value() < missRate) {
        ++missed;
        hesitateUntil = now + kMissRecovery;
        return current;
    }
    if (slips.Value() < wrongRate) {
        ++wrong;
        const int other = current - (want - current);
        if (other >= 0 && other < kLanes) return other;
        hesitateUntil = now + kMissRecovery;  // the wrong way is the wall: it hesitates instead
        return current;
    }
    return want;
}

void Autopilot::Attach() {
    attached = std::make_shared<Autopilot*>(this);
    world.input.feeders.push_back(
        [bot = std::weak_ptr<Autopilot*>(attached)](platform::Input& input, double now) {
            if (const auto live = bot.lock()) (*live)->Feed(input, now);
        });
}

void Autopilot::StartSwipe(platform::Input& input, int direction) {
    swipeStage = 1;
    const float w = static_cast<float>(input.screenWidth), h = static_cast<float>(input.screenHeight);
    // The player's control setting decides the gesture: a drag across the middle, or in tap
    // mode a touch held on one half of the screen (below the top eighth).
    auto& store = *world.store;
    tapping = !keys::SwipeOn(store);
    if (tapping) {
        swipeDx = 0;
        swipeStart = {direction > 0 ? w * 0.75f : w * 0.25f, h * 0.35f};
    } else {
        swipeDx = static_cast<float>(direction) * w * 0.12f;
        swipeStart = {w * 0.5f, h * 0.35f};
    }
    input.PressTouch(7, swipeStart);
    ++swipeCount;
}

void Autopilot::ReadRoad(const glm::vec3& car, float lookAhead) {
    for (LaneView& v : lanes) v = LaneView{lookAhead, 0, 0};
    auto scan = [&](const std::vector<platform::SceneObject*>& objects, auto&& use) {
        for (platform::SceneObject* o : objects) {
            if (!o->activeInHierarchy()) continue;
            const glm::vec3 p = o->transform.position();
            const float ahead = p.z - car.z;
            if (ahead < -3.5f || ahead > lookAhead) continue;
            use(p, ahead);
        }
    };
    // Traffic: what matters in a lane is how soon its first car comes.
    scan(sight.traffic, [&](const glm::vec3& p, float ahead) {
        const int mask = LanesTouched(p.x, 1.0f);
        for (int i = 0; i < kLanes; ++i)
            if (mask & (1 << i)) {
                float& clear = lanes[static_cast<std::size_t>(i)].clearAhead;
                clear = std::min(clear, ahead);
            }
    });
    scan(sight.cones, [&](const glm::vec3& p, float ahead) {
        const int mask = LanesTouched(p.x, 0.35f);
        for (int i = 0; i < kLanes; ++i)
            if ((mask & (1 << i)) && ahead < lanes[static_cast<std::size_t>(i)].clearAhead)
                lanes[static_cast<std::size_t>(i)].cones += 1;
    });
    scan(sight.pickups, [&](const glm::vec3& p, float ahead) {
        const int lane = LaneOf(p.x);
        LaneView& v = lanes[static_cast<std::size_t>(lane)];
        if (ahead < 0 || ahead > v.clearAhead) return;
        v.reward += std::fabs(p.x - kLaneX[lane]) < 1.3f ? 1.0f : 0.3f;
    });
}

int Autopilot::ChooseLane(int current, float lookAhead) const {
    // Road covered while the car is in the way of a lane's traffic: entering a lane puts the
    // car in front of its traffic within a quarter of a second; crossing one on the way to the
    // next takes the change, the wait to settle and half of the next change.
    const float v = std::max(speed, 1.0f);
    int best = current;
    float bestScore = -std::numeric_limits<float>::max();
    for (int i = 0; i < kLanes; ++i) {
        const int lanesAway = std::abs(i - current);
        const LaneView& view = lanes[static_cast<std::size_t>(i)];
        // Every lane on the way must stay open until the car is through it.
        bool reachable = true;
        for (int k = 1; k <= lanesAway; ++k) {
            const int lane = current + (i > current ? k : -k);
            const float clear = lanes[static_cast<std::size_t>(lane)].clearAhead;
            const float before = 0.45f * v * static_cast<float>(k - 1);
            const float needed = k == lanesAway ? before + 0.25f * v + 6.0f : before + 0.45f * v + 6.0f;
            if (clear < lookAhead && clear < needed) reachable = false;
        }
        if (!reachable) continue;
        const bool open = view.clearAhead >= lookAhead;
        // An open lane beats any lane with a car in it; among blocked lanes the later car wins.
        float score = open ? 100000.0f : view.clearAhead * 100.0f;
        score += 3.0f * view.reward - 4.0f * view.cones - 2.0f * static_cast<float>(lanesAway);
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

void Autopilot::Tap(platform::Input& input, glm::vec2 screenPoint) {
    input.PressTouch(kEndOfRunFinger, screenPoint);
    tapHeld = true;
    ++tapCount;
}

bool Autopilot::WatchThisOffer() {
    return (Mix(seed * 1000003ull + static_cast<unsigned long long>(offersSeen)) & 1u) != 0;
}

bool Autopilot::EndOfRun(platform::Input& input, double now) {
    // Lifted first, even when the tap (on restart) took the screen away.
    if (tapHeld) {
        input.ReleaseTouch(kEndOfRunFinger);
        tapHeld = false;
        return true;
    }
    // The first run's tutorial holds the game until the screen is touched.
    if (FirstActive(sight.tutorials)) {
        if (now >= nextTap) {
            nextTap = now + kTapInterval;
            Tap(input, {static_cast<float>(input.screenWidth) * 0.5f,
                        static_cast<float>(input.screenHeight) * 0.5f});
        }
        return true;
    }
    platform::SceneObject* dead = FirstActive(sight.deadScreens);
    if (!dead) {
        answeringOffer = false;
        return false;
    }
    if (now < nextTap) return true;
    nextTap = now + kTapInterval;

    // A video on screen: wait for it like a viewer.
    if (world.Find("Ad Panel/Screen")) return true;

    // An alert: the coin-tripling offer has two buttons, the new-cars notice one.
    platform::SceneObject* alert = world.Find("Small Alert");
    if (alert) {
        const platform::LayoutRect* confirm = PressableButton(alert->Find("Panel/Buttons/Confirm"), input);
        const platform::LayoutRect* cancel = PressableButton(alert->Find("Panel/Buttons/Cancel"), input);
        if (confirm && cancel) {
            if (!answeringOffer) {
                answeringOffer = true;
                const bool watch = WatchThisOffer();
                ++offersSeen;
                ++(watch ? watched : declined);
                Tap(input, (watch ? confirm : cancel)->screenRect().center());
            }
            return true;
        }
        if (confirm) {
            Tap(input, confirm->screenRect().center());
            return true;
        }
    }
    answeringOffer = false;

    if (platform::SceneObject* rankUp = world.Find("Rank Up")) {
        if (const platform::LayoutRect* next = PressableButton(rankUp->Find("Next Button"), input))
            Tap(input, next->screenRect().center());
        return true;
    }

    // The tally is over when the buttons work and the run's coins are all in the balance.
    const platform::SceneObject* runCoins = world.Find("Run Coins");
    const auto* runCoinsText = runCoins ? runCoins->Get<platform::TextLabel>() : nullptr;
    const bool coinsMoved = !runCoinsText || runCoinsText->text().empty();
    if (const platform::LayoutRect* restart = PressableButton(dead->Find("Dead Buttons/Restart"), input)) {
        if (coinsMoved) {
            const platform::LayoutRect* garage =
                shopper && profile::GlobalController::instance &&
                        GarageShopper::WantsToShop(*profile::GlobalController::instance)
                    ? PressableButton(dead->Find("Dead Buttons/Garage"), input)
                    : nullptr;
            Tap(input, (garage ? garage : restart)->screenRect().center());
            return true;
        }
    }
    // Anywhere away from the buttons: hurries the tally and leaves the mission results.
    Tap(input,
        {static_cast<float>(input.screenWidth) * 0.5f, static_cast<float>(input.screenHeight) * 0.75f});
    return true;
}

void Autopilot::Feed(platform::Input& input, double now) {
    // The start button's tap is lifted the next frame even when it took the menu away: a
    // finger left on the screen would hold the whole next run.
    if (startPressed) {
        TapStart(input, now);
        return;
    }
    // Finish a swipe in progress first: press, drag over two frames (the car reads its input on
    // physics steps, and a frame may have none), then lift.
    if (swipeStage == 1 || swipeStage == 2) {
        input.MoveTouch(7, swipeStart + glm::vec2(swipeDx * static_cast<float>(swipeStage) * 0.5f, 0.0f));
        ++swipeStage;
        return;
    }
    if (swipeStage == 3) {
        input.ReleaseTouch(7);
        swipeStage = 0;
        return;
    }

    LookAround();
    if (EndOfRun(input, now)) return;
    if (world.time.timeScale == 0.0f) {
        // Nothing to steer while the game stands still, and a swipe could land on the pause
        // screen's switches.
        lastTime = -1;
        ResumeUnaskedPause(input, now);
        return;
    }
    pauseSeenAt = -1;
    // The shopper searches the scene for the garage: only there, and once more on leaving so
    // it sees the garage gone.
    const bool inGarage = world.scenes.activeSceneIndex() == kGarageScene;
    if (shopper && (inGarage || wasShopping)) {
        wasShopping = inGarage;
        if (shopper->Shop(now)) return;
    }

    platform::SceneObject* car = FirstActive(sight.cars);
    if (!car) {
        lastTime = -1;
        TapStart(input, now);
        return;
    }
    const glm::vec3 p = car->transform.position();
    // The car moves on physics steps, and some frames hold none: measure over a tenth of a
    // second.
    if (lastTime < 0 || p.z < lastZ) {
        lastTime = now;
        lastZ = p.z;
    } else if (now - lastTime >= 0.1) {
        speed = static_cast<float>((p.z - lastZ) / (now - lastTime));
        lastTime = now;
        lastZ = p.z;
    }
    if (speed <= 0.01f && p.z <= 0.0f) return;

    const int current = LaneOf(p.x);
    const bool settled = std::fabs(p.x - kLaneX[current]) < 0.05f;
    const platform::SceneObject* helicopter = FirstActive(sight.helicopters);
    const auto* attacker = helicopter ? helicopter->Get<heli::Helicopter>() : nullptr;
    mapping = helicopter ? -1 : 1;
    // What the screen shows of the attack is seen every frame, also while the car slides.
    if (attacker)
        RememberAttack(now, ReadAttack(*attacker, input));
    else
        attackSeenCount = 0;

    if (targetLane >= 0) {
        const bool arrived = settled && current == targetLane;
        if (!arrived && now - swipeTime < 0.6) return;
        targetLane = -1;
    }
    if (!settled) return;

    int want = current;
    if (helicopter) {
        // A late player acts on the attack as it looked a moment ago.
        AttackView attack;
        if (!RecallAttack(now, attack)) return;
        want = ChooseAttackLane(attack, current);
    } else {
        // Look far enough ahead for a lane change to finish before we get there; a late
        // player sees what is coming that much closer.
        float lookAhead = 12.0f + speed * 0.9f;
        if (reaction > 0) lookAhead = std::max(6.0f, lookAhead - speed * reaction);
        ReadRoad(p, lookAhead);
        want = PlanLane(p, current, ChooseLane(current, lookAhead));
    }
    want = Slip(current, want, now);
    if (want == current) return;
    const int step = want > current ? 1 : -1;
    targetLane = current + step;
    swipeTime = now;
    StartSwipe(input, step * mapping);
}

int Autopilot::PlanLane(const glm::vec3& car, int current, int preferred) {
    // Bodies closer than this along the road touch: half the car's length plus half a traffic
    // car's, with a margin.
    constexpr float kTouch = 4.5f;
    // A lane change: the swipe registers, then the car slides over. It still touches the lane
    // it leaves for the first two thirds of the slide and already touches the next one from a
    // third of the way; it can change again once it has settled.
    constexpr float kSwipeSeconds = 0.035f;
    constexpr float kSlideSeconds = 0.22f;
    const float v = std::max(speed, 5.0f);
    int metres = static_cast<int>(20.0f + v * 1.5f);
    if (reaction > 0) metres = std::max(8, static_cast<int>(20.0f + v * (1.5f - reaction)));
    const int leaving = static_cast<int>(std::ceil(v * (kSwipeSeconds + 0.64f * kSlideSeconds)));
    const int entering = static_cast<int>(std::floor(v * (kSwipeSeconds + 0.36f * kSlideSeconds)));
    const int change = static_cast<int>(std::ceil(v * (kSwipeSeconds + kSlideSeconds + 0.05f)));

    for (auto& lane : traffic) lane.clear();
    for (platform::SceneObject* o : sight.traffic) {
        if (!o->activeInHierarchy()) continue;
        const glm::vec3 p = o->transform.position();
        const float ahead = p.z - car.z;
        if (ahead < -kTouch || ahead > static_cast<float>(metres) + kTouch) continue;
        const int mask = LanesTouched(p.x, 1.0f);
        for (int i = 0; i < kLanes; ++i)
            if (mask & (1 << i)) traffic[static_cast<std::size_t>(i)].push_back(ahead);
    }
    for (int l = 0; l < kLanes; ++l) {
        auto& b = blocked[static_cast<std::size_t>(l)];
        b.assign(static_cast<std::size_t>(metres + change + 1), 0);
        for (float t : traffic[static_cast<std::size_t>(l)]) {
            const int from = std::max(0, static_cast<int>(std::floor(t - kTouch)));
            const int to = std::min(static_cast<int>(b.size()) - 1, static_cast<int>(std::ceil(t + kTouch)));
            for (int i = from; i <= to; ++i) b[static_cast<std::size_t>(i)] = 1;
        }
        auto& below = blockedBelow[static_cast<std::size_t>(l)];
        below.resize(b.size() + 1);
        below[0] = 0;
        for (std::size_t i = 0; i < b.size(); ++i) below[i + 1] = below[i] + (b[i] != 0 ? 1 : 0);
        reach[static_cast<std::size_t>(l)].assign(static_cast<std::size_t>(metres + 1), 0);
    }
    auto isBlocked = [&](int l, int i) {
        return blocked[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] != 0;
    };
    // Any blocked metre from `from` to `to`, both included.
    auto anyBlocked = [&](int l, int from, int to) {
        const auto& below = blockedBelow[static_cast<std::size_t>(l)];
        return below[static_cast<std::size_t>(to + 1)] != below[static_cast<std::size_t>(from)];
    };
    auto reachOf = [&](int l, int i) {
        return i >= metres ? metres : reach[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)];
    };
    auto canChange = [&](int from, int to, int i) {
        if (to < 0 || to >= kLanes) return false;
        return !anyBlocked(from, i, i + leaving) &&
               (i + entering > i + change || !anyBlocked(to, i + entering, i + change));
    };
    for (int i = metres - 1; i >= 0; --i) {
        for (int l = 0; l < kLanes; ++l) {
            int best = i;
            if (!isBlocked(l, i)) {
                best = reachOf(l, i + 1);
                for (int to : {l - 1, l + 1})
                    if (canChange(l, to, i)) best = std::max(best, reachOf(to, i + change));
            }
            reach[static_cast<std::size_t>(l)][static_cast<std::size_t>(i)] = best;
        }
    }

    const int stay = isBlocked(current, 0) ? 0 : reachOf(current, 1);
    int want = current;
    int wantReach = stay;
    for (int to : {current - 1, current + 1}) {
        if (!canChange(current, to, 0)) continue;
        const int r = reachOf(to, change);
        // Only a better way out of the traffic is worth a change, or the pickups when every way
        // is open.
        if (r > wantReach || (r == metres && wantReach == metres &&
                              to == current + (preferred > current ? 1 : -1) && preferred != current)) {
            want = to;
            wantReach = r;
        }
    }
    return want;
}

bool Autopilot::OnScreen(const platform::SceneObject& object, const platform::Input& input) const {
    if (!Drawn(object)) return false;
    const auto* registry = world.GetSystem<platform::RenderRegistry>();
    const platform::Camera* camera = registry ? registry->MainCamera() : nullptr;
    if (!camera) return true;  // a world that draws nothing: what is drawn is all there is
    const float w = static_cast<float>(input.screenWidth), h = static_cast<float>(input.screenHeight);
    const glm::vec3 at = camera->WorldToScreenPoint(object.transform.position(), w, h);
    return at.z > 0 && at.x >= 0 && at.x <= w && at.y >= 0 && at.y <= h;
}

Autopilot::AttackView Autopilot::ReadAttack(const heli::Helicopter& helicopter,
                                            const platform::Input& input) const {
    AttackView view;
    // Every lane but one is marked: the safe lane is the one left unmarked while all the
    // others show. A marker out of the picture (the camera still turning) leaves it unknown.
    int shown = 0;
    int hidden = -1;
    for (const platform::SceneObject* marker : helicopter.targets) {
        if (OnScreen(*marker, input))
            ++shown;
        else
            hidden = LaneOf(marker->transform.position().x);
    }
    if (shown > 0 && shown + 1 == static_cast<int>(helicopter.targets.size())) view.safe = hidden;
    // A rocket in the picture points at its lane: follow its heading down to the road.
    for (const heli::Rocket* rocket : helicopter.rockets) {
        if (!rocket->rocket || rocket->rocket->parent() != &rocket->object()) continue;  // stowed away
        if (!OnScreen(*rocket->rocket, input)) continue;
        const glm::vec3 from = rocket->transform().position();
        const glm::vec3 heading = rocket->transform().forward();
        if (heading.y > -0.05f) continue;  // not yet turned towards its marker
        const float t = from.y / -heading.y;
        view.incoming[static_cast<std::size_t>(LaneOf(from.x + heading.x * t))] = true;
    }
    return view;
}

void Autopilot::RememberAttack(double now, const AttackView& view) {
    // Only changes are kept: the screen shows one state of the attack for many frames.
    const bool changed = attackSeenCount == 0 ||
                         !(attackSeen[(attackSeenFirst + attackSeenCount - 1) % kAttackMemory].view == view);
    if (changed) {
        if (attackSeenCount == kAttackMemory) {
            attackSeenFirst = (attackSeenFirst + 1) % kAttackMemory;
            --attackSeenCount;
        }
        attackSeen[(attackSeenFirst + attackSeenCount) % kAttackMemory] = {now, view};
        ++attackSeenCount;
    }
    // A sight older than the reaction time is dropped once a later one is that old too.
    while (attackSeenCount >= 2 && attackSeen[(attackSeenFirst + 1) % kAttackMemory].at <= now - reaction) {
        attackSeenFirst = (attackSeenFirst + 1) % kAttackMemory;
        --attackSeenCount;
    }
}

bool Autopilot::RecallAttack(double now, AttackView& out) const {
    if (attackSeenCount == 0) return false;
    const SeenAttack& oldest = attackSeen[attackSeenFirst];
    if (oldest.at > now - reaction) return false;  // the attack only just came into sight
    out = oldest.view;
    return true;
}

bool Autopilot::ResumeUnaskedPause(platform::Input& input, double now) {
    platform::SceneObject* screen = FirstActive(sight.pauseScreens);
    if (!screen || tapHeld) return false;
    if (pauseSeenAt < 0) pauseSeenAt = now;
    if (now - pauseSeenAt < kResumeAfter) return false;
    const platform::LayoutRect* resume = PressableButton(screen->Find("Controls/Resume"), input);
    if (!resume) return false;
    Tap(input, resume->screenRect().center());
    pauseSeenAt = -1;
    return true;
}

platform::SceneObject* Autopilot::FirstActive(const std::vector<platform::SceneObject*>& objects) {
    for (platform::SceneObject* o : objects)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

void Autopilot::LookAround() {
    const int load = world.scenes.loadCount();
    if (load == sight.load && world.BehaviourCount() == sight.behaviours) return;
    sight.load = load;
    sight.behaviours = world.BehaviourCount();
    for (auto* list : {&sight.traffic, &sight.cones, &sight.pickups, &sight.cars, &sight.helicopters,
                       &sight.tutorials, &sight.deadScreens, &sight.pauseScreens})
        list->clear();
    // In the order the engine's look-ups walk the scene, so the first active one is theirs.
    auto walk = [&](auto&& self, platform::SceneObject& o) -> void {
        if (o.destroyed()) return;
        if (o.tag == "Enemy")
            sight.traffic.push_back(&o);
        else if (o.tag == "Obstacle")
            sight.cones.push_back(&o);
        else if (o.tag == "Collectable")
            sight.pickups.push_back(&o);
        if (o.name == "Player")
            sight.cars.push_back(&o);
        else if (o.name == "Helicopter")
            sight.helicopters.push_back(&o);
        else if (o.name == "Tutorial")
            sight.tutorials.push_back(&o);
        else if (o.name == "Dead Screen")
            sight.deadScreens.push_back(&o);
        else if (o.name == "Pause Screen")
            sight.pauseScreens.push_back(&o);
        for (const auto& child : o.Children()) self(self, *child);
    };
    for (const auto& root : world.Roots()) walk(walk, *root);
}

int Autopilot::ChooseAttackLane(const AttackView& attack, int current) {
    auto incoming = [&](int lane) { return attack.incoming[static_cast<std::size_t>(lane)]; };
    if (incoming(current)) {
        // Out of the way of the rocket first, towards the safe lane when there is one.
        const int towards = attack.safe >= 0 && attack.safe != current ? (attack.safe > current ? 1 : -1) : 0;
        for (int step : {towards, -1, 1}) {
            const int lane = current + step;
            if (step != 0 && lane >= 0 && lane < kLanes && !incoming(lane)) return lane;
        }
        return current;
    }
    if (attack.safe < 0 || attack.safe == current) return current;
    // Not into a lane that a rocket is about to hit: wait for it to land.
    const int next = current + (attack.safe > current ? 1 : -1);
    return incoming(next) ? current : next;
}

bool Autopilot::TapStart(platform::Input& input, double now) {
    constexpr int kFinger = 8;
    if (startPressed) {
        input.ReleaseTouch(kFinger);
        startPressed = false;
        return true;
    }
    if (now < nextStartTap) return false;
    platform::SceneObject* start = world.Find("Start Button");
    const auto* rect = start ? start->Get<platform::LayoutRect>() : nullptr;
    if (!rect) return false;
    input.PressTouch(kFinger, rect->screenRect().center());
    startPressed = true;
    nextStartTap = now + 0.5;
    return true;
}

}  // namespace lr::app
