// The settings' TRAFFIC level thins the road's traffic out: the same seed lays fewer cars
// at 75 % and fewer again at 50 %; the default lays what it always did.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "road/MapController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "support/GameFixture.h"

namespace lr {
namespace {

// Traffic cars laid over 40 s of a practice run (the car drives through them all), counted
// once each as they first appear.
int CarsLaid(int traffic) {
    test::GameFixture::Setup setup;
    setup.seed = 11;
    setup.profile = [traffic](platform::SettingsStore& store) {
        store.SetInt("practice", 1);
        if (traffic != 100) store.SetInt("traffic", traffic);
    };
    test::GameFixture f(setup);
    f.Frames(1);
    EXPECT_EQ(f.game().traffic, traffic);
    std::set<std::pair<const platform::SceneObject*, int>> seen;  // a pooled car per placing
    std::vector<platform::SceneObject*> cars;
    for (int frame = 0; frame < 40 * 60; ++frame) {
        f.Frames(1);
        cars.clear();
        f.world().FindAllWithTag("Enemy", cars);
        for (const platform::SceneObject* car : cars)
            if (car->activeInHierarchy())
                seen.insert({car, static_cast<int>(car->transform.position().z / 50.0f)});
    }
    EXPECT_FALSE(f.player().isDead);
    return static_cast<int>(seen.size());
}

TEST(TrafficLevel, FewerCarsAreLaidAtEachLowerLevel) {
    const int full = CarsLaid(100), three = CarsLaid(75), half = CarsLaid(50);
    ASSERT_GT(full, 20) << "the road had traffic at all";
    EXPECT_LT(three, full * 0.9);
    EXPECT_LT(half, three * 0.9);
    EXPECT_LT(half, full * 0.7);
    std::printf("traffic laid: %d at 100 %%, %d at 75 %%, %d at 50 %%\n", full, three, half);
}

}  // namespace
}  // namespace lr
