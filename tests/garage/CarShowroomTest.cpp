/*
 * Drives the garage's car view and checks what a player meets there: browsing, requirements,
 * buying, video unlocks and what survives leaving. The garage tests set up a profile, reach a car
 * with Browse or NextCar, press the buy button or the alert's confirm button, then compare labels,
 * car flags and stored values. Previewed, selected and acquired are separate states of a car, and
 * the tests keep them apart. Labels and flags can be read straight after a step, but the shown
 * model is read only after a frame has run. The last test turns the turntable's component alone,
 * without a garage.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GarageWorld.h"
#include "content/FaderContent.h"
#include "garage/GarageManager.h"
#include "garage/PlayerShowcase.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/anim/AnimationController.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

namespace lr {
namespace {

using garage::GarageManager;
using test::GarageWorld;
using test::Profile;
using Section = GarageManager::GarageSection;

// Gives -1 when no car is flagged and the last flagged index when several are. The count check
// does not stop the test, so the caller's own comparison still runs and reports.
int PreviewIndex(GarageWorld& g) {
    const auto& cars = g.global().cars;
    int found = -1, count = 0;
    for (std::size_t i = 0; i < cars.size(); ++i)
        if (cars[i].preview) {
            found = static_cast<int>(i);
            ++count;
        }
    EXPECT_EQ(count, 1) << "exactly one car is previewed";
    return found;
}

// Every renderer slot of the model, in order.
std::vector<platform::Material*> Slots(platform::SceneObject& model) {
    // The returned pointers are borrowed from the renderers and serve for identity checks while
    // the model exists. An empty slot stays in the list as null, so the count is that of the
    // slots, not of the materials set.
    std::vector<platform::MeshRenderer*> renderers;
    model.GetAllInChildren(renderers, true);
    std::vector<platform::Material*> slots;
    for (auto* r : renderers)
        for (auto& m : r->materials) slots.push_back(m.get());
    return slots;
}

// A step past either end lands on the opposite end, however far it overshoots; it is not a modulo.
// With six cars, 4 + 5 = 9 gives 0, where 9 % 6 would give 3, and 1 - 4 = -3 gives 5.
TEST(CarShowroom, StepsWrapToTheFirstOrTheLastCar) {
    struct Case {
        int from, step, to;
    };
    // Six cars: 0..5.
    const std::vector<Case> cases = {
        {5, 1, 0}, {0, -1, 5}, {2, 1, 3}, {3, -2, 1}, {4, 5, 0}, {1, -4, 5}, {3, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from << " by " << c.step);
        GarageWorld g;
        auto& cars = g.global().cars;
        // NextCar starts from the previewed car, so the old flag has to go before the case sets
        // its own, or two cars could be flagged.
        for (auto& car : cars) car.preview = false;
        cars[static_cast<std::size_t>(c.from)].preview = true;
        g->NextCar(c.step);
        EXPECT_EQ(PreviewIndex(g), c.to);
        EXPECT_EQ(g.SoundPlaying("Switch Car"), c.step != 0) << "a refresh makes no sound";
        g.f.world.Frames(1);
        ASSERT_NE(g.shownModel(), nullptr);
        EXPECT_EQ(g.shownModel()->name, "Model " + cars[static_cast<std::size_t>(c.to)].name);
    }
}

// What the view offers for a car not owned, by rank first and level second.
TEST(CarShowroom, RequirementsDecideWhatACarOffers) {
    // A denied car has the denied colour and a button without a listener. A hidden one also loses
    // its name and shows the hidden material.
    struct Case {
        int resets, level;
        const char* car;
        const char* caption;
        const char* name;
        bool hidden;
        bool denied;
        const char* price;
    };
    // Rank outweighs level in both directions. Beetle wants level 5 at rank 0, yet at rank 1 level
    // 3 will do, while Comet stays closed at rank 1 even with level 99. Muscle at rank 1 still
    // asks for level 5. The video text replaces the price only once the requirements are met;
    // before that Beetle shows its price of 0.
    const std::vector<Case> cases = {
        {1, 3, "Comet", "Rank 2 Required", "???", true, true, "<sprite name=\"Coin\">14,000"},
        {1, 3, "Muscle", "Level 5 Required", "Muscle", false, true, "<sprite name=\"Coin\">6,000"},
        {1, 3, "Trucker", "BUY", "Trucker", false, false, "<sprite name=\"Coin\">2,500"},
        {1, 3, "Beetle", "WATCH VIDEO", "Beetle", false, false, "WATCH A VIDEO TO UNLOCK NOW"},
        {0, 3, "Beetle", "Level 5 Required", "Beetle", false, true, "<sprite name=\"Coin\">0"},
        {0, 5, "Beetle", "WATCH VIDEO", "Beetle", false, false, "WATCH A VIDEO TO UNLOCK NOW"},
        {0, 3, "Sedan", "BUY", "Sedan", false, false, "<sprite name=\"Coin\">400"},
        {1, 99, "Comet", "Rank 2 Required", "???", true, true, "<sprite name=\"Coin\">14,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.car << " at rank " << c.resets << " level " << c.level);
        GarageWorld g({.level = c.level, .resets = c.resets});
        g.Browse(c.car);
        g.f.world.Frames(1);
        EXPECT_EQ(g.buyCaption(), c.caption);
        EXPECT_EQ(g->carName->text(), c.name);
        EXPECT_TRUE(g->price->activeSelf());
        EXPECT_EQ(g.priceText(), c.price);
        EXPECT_TRUE(g->buyButton->activeSelf());
        EXPECT_FALSE(g->unlockedText->activeSelf());
        EXPECT_FALSE(g->usingThisCar->activeSelf());
        EXPECT_EQ(g->buyButton->Get<platform::ImageView>()->color,
                  c.denied ? g.global().deniedColor : g.global().confirmColor);
        // Exactly one listener when allowed: one left over from a car shown earlier would act on
        // the same click.
        EXPECT_EQ(g.carButton().listenerCount(), c.denied ? 0u : 1u);

        auto* model = g.shownModel();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name, std::string("Model ") + c.car);
        const auto slots = Slots(*model);
        ASSERT_EQ(slots.size(), 3u) << "the slot count stays";
        // Checked both ways: a hidden car has the hidden material in all three slots, a visible
        // one in none.
        for (auto* slot : slots) EXPECT_EQ(slot == g->hiddenMaterial.get(), c.hidden);
    }
}

// Sedan is car 1, marked as owned before browsing. The one button serves both buying and using, so
// for an owned car its caption changes and the price goes away.
TEST(CarShowroom, OwnedCarsOfferUseOrShowTheyAreInUse) {
    GarageWorld g({}, [](profile::GlobalController& global) { global.cars[1].acquired = true; });
    g.Browse("Starter");
    EXPECT_TRUE(g->usingThisCar->activeSelf());
    EXPECT_FALSE(g->buyButton->activeSelf());
    EXPECT_TRUE(g->unlockedText->activeSelf());
    EXPECT_FALSE(g->price->activeSelf());

    g->NextCar(1);
    EXPECT_EQ(g->carName->text(), "Sedan");
    EXPECT_FALSE(g->usingThisCar->activeSelf());
    EXPECT_TRUE(g->buyButton->activeSelf());
    EXPECT_TRUE(g->unlockedText->activeSelf());
    EXPECT_FALSE(g->price->activeSelf());
    EXPECT_EQ(g.buyCaption(), "USE THIS CAR");
    EXPECT_EQ(g->buyButton->Get<platform::ImageView>()->color, g.global().confirmColor);

    g.carButton().Click();
    EXPECT_TRUE(g.car("Sedan").selected);
    EXPECT_FALSE(g.car("Starter").selected);
    EXPECT_EQ(g.world().store->GetInt("Selected Car"), 1) << "saved at once";
    EXPECT_TRUE(g->usingThisCar->activeSelf());
    EXPECT_FALSE(g->buyButton->activeSelf());
}

// The price equals the purse, 400 - 400 = 0, so the comparison must let equality through. Owning
// the car must not switch the player to it: Starter stays selected.
TEST(CarShowroom, BuyingWithExactlyEnoughCoinsUnlocksWithoutSelecting) {
    GarageWorld g({.coins = 400}, [](profile::GlobalController& global) { global.cars[1].acquired = false; });
    // Car 3 is written to storage only, after the world is set up. A purchase that rebuilt the
    // list from the cars' flags could drop it or sort it to 1, 3.
    g.prefs().SetIntArray("Unlocked Cars", {3});
    g.Browse("Sedan");
    g.carButton().Click();
    EXPECT_EQ(g->alertText->text(), "Are you sure you want to buy Sedan for 400<sprite name=Coin>?");
    EXPECT_TRUE(g->alertConfirm->activeSelf());
    ASSERT_EQ(g.confirm().listenerCount(), 1u);

    g.confirm().Click();
    EXPECT_EQ(g.global().coins, 0);
    EXPECT_EQ(g.world().store->GetInt("coins"), 0);
    EXPECT_EQ(g.prefs().GetIntArray("Unlocked Cars"), (std::vector<int>{3, 1}))
        << "appended to what was stored";
    EXPECT_TRUE(g.car("Sedan").acquired);
    EXPECT_FALSE(g.car("Sedan").selected);
    EXPECT_TRUE(g.car("Starter").selected);
    EXPECT_FALSE(g->alert->activeSelf());
    EXPECT_EQ(g.buyCaption(), "USE THIS CAR");
    EXPECT_EQ(g->coins->text(), "<sprite name=\"Coin\">0");
}

// The other side of the boundary: 399 against a price of 400. The alert has no confirm listener
// here, so nothing can go through, and the key for unlocked cars is not even created.
TEST(CarShowroom, OneCoinShortOnlyExplains) {
    GarageWorld g({.coins = 399});
    g.Browse("Sedan");
    g.carButton().Click();
    EXPECT_EQ(g->alertText->text(), "You don't have enough <sprite name=Coin> to buy this car.");
    EXPECT_FALSE(g->alertConfirm->activeSelf());
    EXPECT_EQ(g.confirm().listenerCount(), 0u);
    EXPECT_FALSE(g.car("Sedan").acquired);
    EXPECT_FALSE(g.world().store->HasKey("Unlocked Cars"));
}

// Neither outcome but a finished video may change the car or the stored list, and no outcome
// touches the coins. Skipping is the player's choice and logs nothing; a failure logs one error.
TEST(CarShowroom, VideoUnlocksOnlyWhenItFinishes) {
    using Mode = platform::LocalAdService::Mode;
    struct Case {
        const char* name;
        Mode mode;
        bool unlocked;
        int errors;
    };
    const std::vector<Case> cases = {
        {"finished", Mode::Finish, true, 0},
        {"skipped", Mode::Skip, false, 0},
        {"failed", Mode::Fail, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GarageWorld g({.coins = 777, .level = 5});
        // The world takes ownership of the service; the reference is kept to read the video's
        // length. The cast holds because the object installed is a LocalAdService.
        auto& ads = static_cast<platform::LocalAdService&>(
            platform::InstallAds(g.world(), std::make_unique<platform::LocalAdService>(c.mode)));
        ads.Initialize("test", true);
        g.Browse("Beetle");
        g.carButton().Click();
        // Waits half a second beyond the video's length, so the result has arrived before the
        // checks.
        g.f.world.Seconds(ads.videoSeconds + 0.5);
        EXPECT_EQ(g.car("Beetle").acquired, c.unlocked);
        EXPECT_EQ(g.global().coins, 777);
        EXPECT_EQ(g.world().store->GetInt("coins"), 777);
        EXPECT_EQ(g.prefs().GetIntArray("Unlocked Cars"),
                  c.unlocked ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_EQ(g.world().log.Count(platform::LogLevel::Error, "The ad failed to be shown."), c.errors);
        EXPECT_EQ(g.buyCaption(), c.unlocked ? "USE THIS CAR" : "WATCH VIDEO");
    }
}

// The unlock must not depend on the garage still being open when the video ends. After the scene
// change the checks go through the profile and the store, not through the garage manager.
TEST(CarShowroom, VideoFinishedAfterLeavingStillUnlocksTheCar) {
    GarageWorld g({.level = 5});
    auto& ads = static_cast<platform::LocalAdService&>(platform::InstallAds(
        g.world(), std::make_unique<platform::LocalAdService>(platform::LocalAdService::Mode::Finish)));
    ads.Initialize("test", true);
    ads.videoSeconds = 2;
    g.Browse("Beetle");
    g.carButton().Click();
    g->Exit();
    g.f.world.Seconds(content::kFaderFadeSeconds + 0.2);
    ASSERT_EQ(g.world().scenes.activeSceneIndex(), 0);
    // Together with the fade, these 2 seconds outlast the 2-second video started before leaving.
    g.f.world.Seconds(2);
    EXPECT_TRUE(g.car("Beetle").acquired);
    EXPECT_EQ(g.prefs().GetIntArray("Unlocked Cars"), std::vector<int>{2});
}

// Browsing changes the preview, not the selection. Other sections therefore show Starter, which is
// selected, while the car view remembers Trucker.
TEST(CarShowroom, LeavingTheCarViewShowsTheSelectedCarAndReopensOnTheLastBrowsed) {
    GarageWorld g;
    g.Browse("Trucker");
    g.f.world.Frames(1);
    EXPECT_EQ(g.shownModel()->name, "Model Trucker");

    g->SwitchGarageSection(Section::Upgrades);
    g.f.world.Frames(1);
    EXPECT_EQ(g.shownModel()->name, "Model Starter");
    EXPECT_FALSE(g->cameraAnimator->GetBool("Close Look"));

    g->SwitchGarageSection(Section::Cars);
    g.f.world.Frames(1);
    EXPECT_EQ(g->carName->text(), "Trucker");
    EXPECT_EQ(g.shownModel()->name, "Model Trucker");
}

TEST(CarShowroom, ModelStandsAtTheTurntableOriginWithItsOwnRotation) {
    GarageWorld g;
    // Moving the turntable off the origin shows that the model's zero position is relative to its
    // parent.
    g->carShowcase->transform.localPosition = {2, 0, 0};
    g->SwitchGarageSection(Section::Cars);
    g->NextCar(1);  // two models asked for in one frame: only the last stays
    g.f.world.Frames(1);
    auto* model = g.shownModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(g->carShowcase->ChildCount(), 1u);
    EXPECT_EQ(model->name, "Model Sedan");
    EXPECT_EQ(model->transform.localPosition, glm::vec3(0.0f));
    // The model's own quarter turn has to survive being placed under the turntable.
    EXPECT_NEAR(model->transform.localEulerAngles().y, 90.0f, 1e-3f);
}

TEST(CarShowroom, ReopenedGarageStartsOnTheCarLastBrowsed) {
    GarageWorld g;
    g.Browse("Trucker");
    g->Exit();
    g.f.world.Seconds(content::kFaderFadeSeconds + 0.2);
    g.world().scenes.LoadScene(2);
    g.f.world.Frames(2);
    // Loading the scene again builds a new garage, so its manager is looked up afresh instead of
    // being reached through the fixture.
    auto* garage = g.world().FindObjectOfType<GarageManager>(true);
    ASSERT_NE(garage, nullptr);
    garage->SwitchGarageSection(Section::Cars);
    EXPECT_EQ(garage->carName->text(), "Trucker");
}

// The object orbits the origin instead of spinning in place. From (4, 0, 0) at 90 degrees a
// second, one second brings x near 0 and z near 4 or -4; spinning in place would leave z at 0. The
// limit of 3 leaves room for frame steps and accepts either direction.
TEST(PlayerShowcase, CirclesTheWorldOrigin) {
    test::TestWorld world;
    auto& object = world->CreateObject("Turntable");
    object.transform.localPosition = {4, 0, 0};
    object.Add<garage::PlayerShowcase>().rotationSpeed = 90;
    world.Seconds(1.0);
    const glm::vec3 p = object.transform.position();
    EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), 4.0f, 1e-3f) << "stays on its circle";
    EXPECT_GT(std::abs(p.z), 3.0f) << "a quarter turn in a second";
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace lr
