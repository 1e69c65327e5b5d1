// Everything the player must tell apart on the road (coins, sapphires, boosts, traffic, cones,
// the rockets' target rings) stays apart for players with each kind of dichromacy: each keeps
// a silhouette of its own, and stands out from the road by a luminance contrast of 3:1, on
// rendered frames of the run's scene seen through the simulations.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Vision.h"
#include "app/Autopilot.h"
#include "heli/HeliFixture.h"
#include "heli/Rocket.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/CameraBehaviour.h"
#include "run/GameManager.h"
#include "run/Player.h"

namespace lr {
namespace {

using test::Frame;
using test::Vision;

constexpr int kW = 180, kH = 320;

struct Shot {
    std::string name;
    Frame with, without;  // the same moment with the thing shown and hidden
    std::string kind;     // shots of one kind are not told apart from each other
    double scale = 1;     // its area on screen times this: the area it covers at the posed distance
};

// Every shot in typical vision and the three simulations: the thing stands out from the road
// by 3:1, and each pair of things keeps an outline of its own. A shot's `scale` turns its area
// on screen into the area it would cover at the posed distance, so things met at different
// distances in a played run compare by their real size.
void Judge(const std::vector<Shot>& shots) {
    for (const Vision v : {Vision::Typical, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
        SCOPED_TRACE(test::Name(v));
        std::vector<test::Silhouette> shapes;
        std::vector<double> sizes;
        for (const Shot& s : shots) {
            SCOPED_TRACE(s.name);
            const Frame with = test::Simulate(s.with, v), without = test::Simulate(s.without, v);
            // What of it the player can see at all: where it changes the picture.
            const std::vector<bool> mask = test::DifferenceMask(with, without, 10);
            ASSERT_GT(test::Count(mask), 40) << "it shows on the road";
            // The thing as a whole against the asphalt behind it: a car half over a lane line is
            // measured against the road, not against the white paint it hides.
            const double contrast =
                test::ContrastRatio(test::MeanLuminance(with, mask), test::MedianLuminance(without, mask));
            EXPECT_GE(contrast, 3.0) << "against the road behind it";
            shapes.push_back(test::SilhouetteOf(mask, kW, kH));
            sizes.push_back(test::Count(mask) * s.scale);
        }
        // Two things are told apart by their outline when, scaled to the same size, their shapes
        // overlap by less than 70 %, or when one covers twice the other's area at the same
        // distance (a car and a coin).
        for (std::size_t a = 0; a < shots.size(); ++a)
            for (std::size_t b = a + 1; b < shots.size(); ++b) {
                if (shots[a].kind == shots[b].kind) continue;
                SCOPED_TRACE(shots[a].name + " and " + shots[b].name);
                const double overlap = test::Overlap(shapes[a], shapes[b]);
                const double small = std::min(sizes[a], sizes[b]), large = std::max(sizes[a], sizes[b]);
                EXPECT_TRUE(overlap < 0.7 || large >= 2 * small)
                    << "shapes overlap by " << overlap << ", areas " << small << " and " << large << " px";
            }
    }
}

// The run's scene at the size of the test, the car standing still on the road laid at the
// start, nothing else on it.
struct RoadScene : test::HeliFixture {
    platform::OffscreenRenderer renderer;
    bool ready = false;
    RoadScene() {
        std::string error;
        ready = renderer.Init(kW, kH, error);
        world().input.screenWidth = kW;
        world().input.screenHeight = kH;
        run::Player& car = player();
        car.forwardSpeed = car.maxForwardSpeed = car.accelerationSpeed = car.difficultySpeed = 0;
        // Past the run's first moments, whose card dims the road.
        Seconds(3);
    }
    Shot Take(const std::string& name, platform::SceneObject& thing) {
        Shot s{name, {}, {}, name, 1};
        s.with = test::Grab(renderer, world());
        thing.SetActive(false);
        s.without = test::Grab(renderer, world());
        thing.SetActive(true);
        return s;
    }
    // One of the pool's objects in the middle lane, `ahead` metres in front of the car.
    Shot OnTheRoad(const std::string& name, road::ObjectPool* pool, float ahead) {
        platform::SceneObject* thing = pool->GetResetedObject();
        const glm::vec3 at = thing->transform.position();
        thing->transform.SetPosition({0, at.y, carPosition().z + ahead});
        Frames(1);
        Shot s = Take(name, *thing);
        pool->DisableAllObjects();
        return s;
    }
};

TEST(ColourVision, EveryHazardAndPickupKeepsItsShapeAndStandsOutFromTheRoad) {
    RoadScene scene;
    if (!scene.ready) GTEST_SKIP() << "no offscreen OpenGL ES 3";
    road::MapController& map = scene.map();
    std::vector<Shot> shots;
    shots.push_back(scene.OnTheRoad("coin", map.coinsPool, 8));
    shots.push_back(scene.OnTheRoad("sapphire", map.sapphireGemPool, 8));
    shots.push_back(scene.OnTheRoad("boost", map.boostsPool, 8));
    shots.push_back(scene.OnTheRoad("cone", map.conesPool, 8));
    {
        // Traffic in the darkest paint it can wear.
        platform::SceneObject* car = map.enemiesPool->GetResetedObject();
        car->GetInChildren<platform::MeshRenderer>()->MaterialInstance(0).color = {0.0f, 0.75f, 0.75f, 1.0f};
        const glm::vec3 at = car->transform.position();
        car->transform.SetPosition({0, at.y, scene.carPosition().z + 8});
        scene.Frames(1);
        shots.push_back(scene.Take("traffic", *car));
        map.enemiesPool->DisableAllObjects();
    }
    {
        // A target ring as the attack shows it, the lens turned round to the helicopter.
        scene.LiftCar();
        scene.ShowHelicopter();
        // The ring stays as shown here, whatever lanes a salvo would mark.
        scene.heli().enabled = false;
        scene.camera().phases->SetTrigger("Helicopter Phase");
        scene.Seconds(2);
        platform::SceneObject* marker = scene.heli().targets[1];
        marker->SetActive(true);
        scene.Seconds(1);
        shots.push_back(scene.Take("target ring", *marker));
    }

    // LR_VISION_DUMP=FOLDER keeps the frames, to look at.
    if (const char* dump = std::getenv("LR_VISION_DUMP"))
        for (const Shot& s : shots) test::WritePng(s.with, std::string(dump) + "/" + s.name + ".png");
    Judge(shots);
}

// The same measures on frames of a run the autopilot plays: whatever the road brings, at the
// distance and in the light it comes in. Each thing's pixels are found by drawing the same frame
// twice more, once with that thing alone of everything the road and the helicopter lay out, once
// with none of it: what is left is the road behind.
class PlayedRun {
public:
    explicit PlayedRun(std::uint64_t seed) : f(Seeded(seed)), bot(f.world(), seed) {
        std::string error;
        ready = renderer.Init(kW, kH, error);
        f->input.screenWidth = kW;
        f->input.screenHeight = kH;
        road::MapController& map = f.map();
        // Sapphires and boosts are rare on the authored road, and cones come only with a cone
        // mission: the road lays all of them often enough here to meet each within seconds.
        map.sapphireGemChance = map.originalSapphireChance = 8;
        map.boostChance = map.originalBoostChance = 8;
        map.coneChance = map.originalConeChance = 20;
        pools = {{"coin", map.coinsPool},
                 {"sapphire", map.sapphireGemPool},
                 {"boost", map.boostsPool},
                 {"cone", map.conesPool},
                 {"traffic", map.enemiesPool}};
        bot.Attach();
    }
    bool ready = false;
    test::GameFixture f;
    std::vector<Shot> shots;

    // Plays until every kind of the road has been met `each` times, or the time runs out.
    void MeetTheRoad(int each, double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !f.player().isDead; ++frame) {
            f.Frames(1);
            bool done = true;
            for (const auto& [kind, pool] : pools) {
                if (Met(kind) >= each) continue;
                done = false;
                // Met again a second later: another thing, or the same one closer.
                int& last = lastMet.try_emplace(kind, -1000).first->second;
                if (frame - last < 60) continue;
                for (platform::SceneObject* o : pool->pool)
                    if (o->activeInHierarchy() && Ahead(*o) && TakeIfShown(kind, *o)) {
                        last = frame;
                        break;
                    }
            }
            if (done) return;
        }
    }
    // The helicopter's attack, and its target rings as the turned lens shows them.
    void MeetTheRings(int each, double seconds) {
        f.game().StartRoutine(f.game().SwitchGameSection(run::GameSection::Missiles));
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !f.player().isDead; ++frame) {
            f.Frames(1);
            if (Met("target ring") >= each) return;
            // Once the lens has turned round, and one salvo's rings at a time.
            if (frame < 3 * 60 || frame - lastRing < 60) continue;
            for (platform::SceneObject* m : Heli().targets) {
                auto* ring = m->GetInChildren<platform::MeshRenderer>();
                if (ring && ring->shouldDraw() && TakeIfShown("target ring", *m)) {
                    lastRing = frame;
                    break;
                }
            }
        }
    }
    int Met(const std::string& kind) const {
        return static_cast<int>(
            std::count_if(shots.begin(), shots.end(), [&](const Shot& s) { return s.kind == kind; }));
    }

private:
    heli::Helicopter& Heli() { return *f.game().helicopterComponent; }
    glm::vec3 Car() { return f.player().transform().position(); }
    static test::GameFixture::Setup Seeded(std::uint64_t seed) {
        test::GameFixture::Setup s;
        s.seed = seed;
        return s;
    }
    // Close enough to be seen whole, as far as the posed scene's things stand.
    bool Ahead(const platform::SceneObject& o) {
        const float dz = o.transform.position().z - Car().z;
        return dz > 6 && dz < 14;
    }
    // Everything laid out on the road or over it: what is hidden to find one thing's pixels.
    std::vector<platform::MeshRenderer*> Laid() {
        std::vector<platform::MeshRenderer*> out;
        for (const auto& entry : pools)
            for (platform::SceneObject* o : entry.second->pool) o->GetAllInChildren(out);
        for (platform::SceneObject* m : Heli().targets) m->GetAllInChildren(out);
        for (heli::Rocket* r : Heli().rockets) r->object().GetAllInChildren(out);
        return out;
    }
    bool TakeIfShown(const std::string& kind, platform::SceneObject& thing) {
        std::vector<platform::MeshRenderer*> laid = Laid(), own;
        thing.GetAllInChildren(own);
        std::vector<bool> was;
        for (platform::MeshRenderer* r : laid) was.push_back(r->visible);
        for (platform::MeshRenderer* r : laid) r->visible = false;
        Shot s;
        s.without = test::Grab(renderer, f.world());
        for (platform::MeshRenderer* r : own) r->visible = true;
        s.with = test::Grab(renderer, f.world());
        for (std::size_t i = 0; i < laid.size(); ++i) laid[i]->visible = was[i];
        // Whole in the picture, and in front of the car rather than behind its body.
        const std::vector<bool> mask = test::DifferenceMask(s.with, s.without, 10);
        if (test::Count(mask) <= 40 || TouchesTheEdge(mask)) return false;
        const glm::vec3 lens = f.camera().transform().position();
        const glm::vec3 posed = Car() + glm::vec3(0, 0, 8);
        const float at = glm::length(thing.transform.position() - lens), d = glm::length(posed - lens);
        s.scale = static_cast<double>(at * at / (d * d));
        s.kind = kind;
        s.name = kind + " at " + std::to_string(f->time.time).substr(0, 5) + " s";
        if (auto* paint = thing.GetInChildren<platform::MeshRenderer>(); paint && kind == "traffic") {
            const platform::Color c = paint->MaterialInstance(0).color;
            s.name +=
                " in paint " + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
        }
        shots.push_back(std::move(s));
        return true;
    }
    static bool TouchesTheEdge(const std::vector<bool>& mask) {
        for (int x = 0; x < kW; ++x)
            if (mask[static_cast<std::size_t>(x)] || mask[static_cast<std::size_t>((kH - 1) * kW + x)])
                return true;
        for (int y = 0; y < kH; ++y)
            if (mask[static_cast<std::size_t>(y * kW)] || mask[static_cast<std::size_t>(y * kW + kW - 1)])
                return true;
        return false;
    }

    platform::OffscreenRenderer renderer;
    app::Autopilot bot;
    std::vector<std::pair<std::string, road::ObjectPool*>> pools;
    std::map<std::string, int> lastMet;
    int lastRing = -1000;
};

TEST(ColourVision, APlayedRunKeepsEveryThingApartInEverySimulation) {
    PlayedRun run(7);
    if (!run.ready) GTEST_SKIP() << "no offscreen OpenGL ES 3";
    run.f.Seconds(3);  // past the run's first moments, whose card dims the road
    run.MeetTheRoad(2, 60);
    run.MeetTheRings(2, 20);
    for (const char* kind : {"coin", "sapphire", "boost", "cone", "traffic", "target ring"})
        EXPECT_GE(run.Met(kind), 1) << "the run met a " << kind;
    if (const char* dump = std::getenv("LR_VISION_DUMP"))
        for (const Shot& s : run.shots) {
            test::WritePng(s.with, std::string(dump) + "/played " + s.name + ".png");
            test::WritePng(s.without, std::string(dump) + "/played " + s.name + " without.png");
        }
    Judge(run.shots);
}

}  // namespace
}  // namespace lr
