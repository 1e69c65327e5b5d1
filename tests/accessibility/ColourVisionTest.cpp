// Everything the player must tell apart on the road (coins, sapphires, boosts, traffic, cones,
// the rockets' target rings) stays apart for players with each kind of dichromacy: each keeps
// a silhouette of its own, and stands out from the road by a luminance contrast of 3:1, on
// rendered frames of the run's scene seen through the simulations.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Vision.h"
#include "heli/HeliFixture.h"
#include "platform/backends/sdl/OffscreenRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "road/MapController.h"
#include "road/ObjectPool.h"
#include "run/CameraBehaviour.h"

namespace lr {
namespace {

using test::Frame;
using test::Vision;

constexpr int kW = 180, kH = 320;

struct Shot {
    std::string name;
    Frame with, without;  // the same moment with the thing shown and hidden
};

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
        Shot s{name, {}, {}};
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
    for (const Vision v : {Vision::Typical, Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia}) {
        SCOPED_TRACE(test::Name(v));
        std::map<std::string, test::Silhouette> shapes;
        std::map<std::string, int> sizes;
        for (const Shot& s : shots) {
            SCOPED_TRACE(s.name);
            const Frame with = test::Simulate(s.with, v), without = test::Simulate(s.without, v);
            // What of it the player can see at all: where it changes the picture.
            const std::vector<bool> mask = test::DifferenceMask(with, without, 10);
            ASSERT_GT(test::Count(mask), 40) << "it shows on the road";
            const double contrast =
                test::ContrastRatio(test::MeanLuminance(with, mask), test::MeanLuminance(without, mask));
            EXPECT_GE(contrast, 3.0) << "against the road behind it";
            shapes[s.name] = test::SilhouetteOf(mask, kW, kH);
            sizes[s.name] = test::Count(mask);
        }
        // Two things are told apart by their outline when, scaled to the same size, their shapes
        // overlap by less than 70 %, or when one covers twice the other's area at the same
        // distance (a car and a coin).
        for (auto a = shapes.begin(); a != shapes.end(); ++a)
            for (auto b = std::next(a); b != shapes.end(); ++b) {
                SCOPED_TRACE(a->first + " and " + b->first);
                const double overlap = test::Overlap(a->second, b->second);
                const int small = std::min(sizes[a->first], sizes[b->first]);
                const int large = std::max(sizes[a->first], sizes[b->first]);
                EXPECT_TRUE(overlap < 0.7 || large >= 2 * small)
                    << "shapes overlap by " << overlap << ", areas " << small << " and " << large << " px";
            }
    }
}

}  // namespace
}  // namespace lr
