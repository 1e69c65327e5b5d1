/*
 * Picks the next affordable item from the profile and buys it by working the garage's own alert.
 * Shop keeps the state of one visit across frames and asks Next for a fresh choice each time it is
 * ready to buy; WantsToShop asks Next the same question without buying, so the two agree on what
 * is affordable. A purchase counts only once the profile shows it, and a choice that did not go
 * through ends the visit.
 */
#include "app/GarageShopper.h"

#include "garage/GarageManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "profile/GlobalController.h"

namespace lr::app {

namespace {

// A person looks at the garage for a moment before the first tap; the rows are built by then.
constexpr double kLookSeconds = 0.5;

// Resets outrank levels: with 2 resets at level 1, a car asking for reset 1 and level 30 is
// available.
bool CarAvailable(const profile::Car& car, const profile::LevelSystem& levels) {
    return levels.resets > car.requiredReset ||
           (levels.resets == car.requiredReset && levels.level >= car.requiredLevel);
}

}  // namespace

GarageShopper::Choice GarageShopper::Next(const profile::GlobalController& global) {
    Choice best;
    int bestPrice = 0;
    for (const profile::Upgrade& u : global.upgrades) {
        if (u.level >= u.maxLevel || global.missionPoints < u.missionPointsRequired) continue;
        const int price = u.GetPrice();
        if (u.currency == profile::CurrencyType::Sapphire) {
            // Returns at once, even if an earlier coin upgrade is already held in best.
            if (global.sapphires >= price) return {1, u.id};
            continue;
        }
        if (global.coins >= price && (best.kind == 0 || price < bestPrice)) {
            best = {1, u.id};
            bestPrice = price;
        }
    }
    for (const profile::Car& c : global.cars) {
        if (c.acquired || c.unlockableWithAd || !CarAvailable(c, global.levelSystem)) continue;
        // The strict comparison keeps the earlier find on a tie: an upgrade at 500 stays ahead of
        // a car at 500.
        if (global.coins >= c.price && (best.kind == 0 || c.price < bestPrice)) {
            best = {2, c.id};
            bestPrice = c.price;
        }
    }
    return best;
}

bool GarageShopper::WantsToShop(const profile::GlobalController& global) {
    return Next(global).kind != 0;
}

bool GarageShopper::Shop(double now) {
    auto* garage = world.FindObjectOfType<garage::GarageManager>();
    auto* global = profile::GlobalController::instance;
    if (!garage || !global) {
        // Forgets the visit, so the next garage found starts its own wait.
        garageSeen = nullptr;
        return false;
    }
    if (garage != garageSeen) {
        garageSeen = garage;
        arrivedAt = now;
        leaving = false;
    }
    // After Exit the garage may still be found for some frames; returning here keeps it from
    // shopping or leaving twice.
    if (leaving || now - arrivedAt < kLookSeconds) return true;

    const Choice choice = Next(*global);
    // The garage's own confirmation: the buy button opens it, its confirm button buys.
    auto confirm = [&] {
        auto* button =
            garage->alertConfirm ? garage->alertConfirm->GetInChildren<platform::ButtonView>(true) : nullptr;
        if (button && garage->alertConfirm->activeInHierarchy()) button->Click();
    };
    bool done = false;
    if (choice.kind == 1) {
        const profile::Upgrade* upgrade = nullptr;
        for (const profile::Upgrade& u : global->upgrades)
            if (u.id == choice.id) upgrade = &u;
        // The level before the click is the only evidence of a purchase, since confirm reports
        // nothing.
        const int before = upgrade ? upgrade->level : 0;
        garage->BuyUpgradeModal(choice.id);
        confirm();
        done = upgrade && upgrade->level > before;
    } else if (choice.kind == 2) {
        garage->SwitchGarageSection(garage::GarageManager::GarageSection::Cars);
        garage->BuyCarModal(choice.id);
        confirm();
        for (const profile::Car& c : global->cars)
            if (c.id == choice.id && c.acquired) {
                garage->SelectCar(c.id);
                done = true;
            }
        garage->SwitchGarageSection(garage::GarageManager::GarageSection::Upgrades);
    }
    if (done) {
        ++bought;
        return true;
    }
    // Nothing more to buy, or the garage refused (then the rule would only ask again): leave.
    garage->CloseAlert();
    garage->Exit();
    leaving = true;
    return true;
}

}  // namespace lr::app
