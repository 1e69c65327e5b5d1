/*
 * Builds a running garage scene on a small fixed catalogue of cars and upgrades, for the garage
 * tests to share. A Profile is written to the store, the catalogues replace the game's own, and
 * one frame then starts the scene, so its rows and models come from the test data. After that the
 * accessors give short ways to the live objects, looked up afresh on each call, and the tests
 * drive the garage either directly or by taps.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "audio/AudioManager.h"
#include "garage/GarageManager.h"
#include "garage/UpgradeRow.h"
#include "platform/audio/SoundSource.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/TextLabel.h"
#include "support/FrontEndWorld.h"

namespace lr::test {

// A car model whose every renderer slot can be told apart: the body has two slots and a
// child "Wheels" one more, each with its own material.
inline platform::ObjectTemplate ModelOf(const std::string& carName) {
    // The name and the builder travel together: the lambda fills a fresh root on each
    // instantiation, so every copy gets materials of its own.
    return {"Model " + carName, [](platform::SceneObject& root) {
                root.transform.SetLocalEulerAngles({0, 90, 0});
                auto& body = root.Add<platform::MeshRenderer>();
                body.materials = {platform::MakeMaterial(platform::Rgb(0xFF0000), "Paint"),
                                  platform::MakeMaterial(platform::Rgb(0x00FFFF), "Glass")};
                auto& wheels = root.CreateChild("Wheels").Add<platform::MeshRenderer>();
                wheels.materials = {platform::MakeMaterial(platform::Rgb(0x111111), "Tyre")};
            }};
}

inline profile::Car TestCar(std::string name, int id, int requiredReset, int requiredLevel, int price,
                            bool unlockableWithAd = false) {
    profile::Car car;
    car.name = std::move(name);
    car.id = id;
    car.requiredReset = requiredReset;
    car.requiredLevel = requiredLevel;
    car.price = price;
    car.unlockableWithAd = unlockableWithAd;
    // Built from car.name because the parameter was moved from above and no longer reliably holds
    // the name.
    car.carTemplate = ModelOf(car.name);
    return car;
}

// The showroom's catalogue, in catalogue order (rank, then level).
inline std::vector<profile::Car> TestCars() {
    // Ids deliberately differ from positions: the Trucker is fourth with id 5 and the Muscle fifth
    // with id 3, so code that mixes up index and id gives itself away.
    std::vector<profile::Car> cars = {
        TestCar("Starter", 0, 0, 1, 0),      TestCar("Sedan", 1, 0, 3, 400),
        TestCar("Beetle", 2, 0, 5, 0, true), TestCar("Trucker", 5, 0, 50, 2500),
        TestCar("Muscle", 3, 1, 5, 6000),    TestCar("Comet", 4, 2, 10, 14000),
    };
    // Exactly one car starts out owned, in use and previewed, which is the state the showroom
    // opens on.
    cars[0].acquired = cars[0].selected = cars[0].preview = true;
    return cars;
}

inline profile::Upgrade TestUpgrade(std::string name, int id, profile::CurrencyType currency, int basePrice,
                                    int missionPoints, int level, int maxLevel, float increment) {
    profile::Upgrade u;
    u.name = std::move(name);
    u.id = id;
    u.currency = currency;
    u.basePrice = basePrice;
    u.missionPointsRequired = missionPoints;
    u.level = level;
    u.maxLevel = maxLevel;
    u.units = "%";
    // The increment is a fraction shown as a percentage: 0.05 at level 2 reads as +10 %.
    u.levelIncrementValue = increment;
    u.isPercentModifier = true;
    return u;
}

// The shop's catalogue, ordered by mission points as boot orders it.
inline std::vector<profile::Upgrade> TestUpgrades() {
    using profile::CurrencyType;
    // The price is the base price times the next level, so Steering at level 2 costs 150 x 3 =
    // 450. The four rows cover an upgrade under way, one paid in sapphires, one behind a mission
    // point lock and one already at its maximum.
    return {
        TestUpgrade("Steering", 1, CurrencyType::Coin, 150, 0, 2, 10, 0.05f),
        TestUpgrade("Gem Magnet", 3, CurrencyType::Sapphire, 3, 0, 0, 5, 0.1f),
        TestUpgrade("Acceleration", 2, CurrencyType::Coin, 1200, 20, 0, 10, 0.05f),
        TestUpgrade("Coin Magnet", 4, CurrencyType::Coin, 250, 30, 3, 3, 0.1f),
    };
}

// With the default 10 mission points Acceleration, which needs 20, is locked, while Steering and
// Gem Magnet, which need none, are open.
struct Profile {
    int coins = 0;
    int sapphires = 0;
    int missionPoints = 10;
    int level = 3;
    int resets = 0;
};

// The garage scene on the test catalogues and a profile, started (its first frame ran).
class GarageWorld {
public:
    FrontEndWorld f;
    garage::GarageManager* garage = nullptr;

    // The order matters. The lambda gives the stored values to the front end, the catalogues are
    // replaced next, then adjust may change them, and only then does the first frame run and build
    // the garage from the result. An adjustment made after that frame would miss the rows already
    // built.
    explicit GarageWorld(const Profile& p = {},
                         const std::function<void(profile::GlobalController&)>& adjust = {})
        : f(2, [p](platform::World& w) {
              w.store->SetInt("coins", p.coins);
              w.store->SetInt("sapphires", p.sapphires);
              w.store->SetInt("Mission Points", p.missionPoints);
              w.store->SetInt("level", p.level);
              w.store->SetInt("Resets", p.resets);
          }) {
        auto& g = f.global();
        g.cars = TestCars();
        g.upgrades = TestUpgrades();
        // An empty function converts to false, so tests without adjustments can leave the argument
        // out.
        if (adjust) adjust(g);
        f.world.Frames(1);
        garage = f->FindObjectOfType<garage::GarageManager>(true);
    }

    platform::World& world() { return *f; }
    profile::GlobalController& global() { return f.global(); }
    garage::GarageManager& operator*() { return *garage; }
    garage::GarageManager* operator->() { return garage; }

    // Throws for an unknown id, so a mistyped one ends the test with a message. The reference
    // points into the vector and lasts only as long as its elements stay in place.
    profile::Upgrade& upgrade(int id) {
        for (auto& u : global().upgrades)
            if (u.id == id) return u;
        throw std::runtime_error("no upgrade " + std::to_string(id));
    }
    profile::Car& car(const std::string& name) {
        for (auto& c : global().cars)
            if (c.name == name) return c;
        throw std::runtime_error("no car " + name);
    }
    platform::ButtonView& confirm() {
        // Passing true includes inactive objects, because tests also ask for this button while the
        // alert is hiding it.
        return *garage->alertConfirm->GetInChildren<platform::ButtonView>(true);
    }
    platform::ButtonView& carButton() { return *garage->buyButton->Get<platform::ButtonView>(); }
    const std::string& buyCaption() { return garage->buyButtonText->text(); }
    const std::string& priceText() { return garage->price->Get<platform::TextLabel>()->text(); }
    platform::ArrayPrefs prefs() { return platform::ArrayPrefs(*world().store, world().log); }

    // The model standing on the turntable (the one not on its way out).
    platform::SceneObject* shownModel() {
        platform::SceneObject* shown = nullptr;
        int standing = 0;
        // Children already marked as destroyed may still hang here for a while and are not
        // counted. If none or several are left standing the result is null, so a model that was
        // not cleared away shows up as a failure.
        for (const auto& child : garage->carShowcase->Children())
            if (!child->destroyed()) {
                shown = child.get();
                ++standing;
            }
        return standing == 1 ? shown : nullptr;
    }

    bool SoundPlaying(const char* name) {
        auto* source = global().audioManager->GetSoundSource(name);
        // A name without a source counts as not playing.
        return source && source->isPlaying();
    }

    // Browses the showroom until the named car is previewed.
    void Browse(const std::string& name) {
        garage->SwitchGarageSection(garage::GarageManager::GarageSection::Cars);
        // One step per car is enough for a full round, so the loop ends even if the preview never
        // arrives, and the caller has to check the outcome. An unknown name throws from car().
        for (std::size_t i = 0; i < global().cars.size() && !car(name).preview; ++i) garage->NextCar(1);
    }
};

}  // namespace lr::test
