#include "garage/GarageManager.h"

#include <fmt/format.h>

#include "audio/AudioManager.h"
#include "audio/ProfileKeys.h"
#include "garage/GarageText.h"
#include "garage/UpgradeRow.h"
#include "menu/Fader.h"
#include "platform/ads/AdsSystem.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"
#include "profile/Bounded.h"
#include "profile/GlobalController.h"

namespace lr::garage {

using lr::platform::i18n::TrF;

using lr::platform::i18n::Tr;

namespace {

using profile::Audio;
using profile::GlobalController;

// References to scene objects may be unset; this helper and the next skip those, so a scene
// without some label still works.
void SetText(platform::TextLabel* label, std::string text) {
    if (label) label->SetText(std::move(text));
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

platform::ButtonView* ButtonOn(platform::SceneObject* object) {
    return object ? object->GetInChildren<platform::ButtonView>(true) : nullptr;
}

}  // namespace

// ---- upgrade shop ----

void GarageManager::OnStart() {
    auto* global = GlobalController::instance;
    if (!global) {
        world().log.Error("GarageManager: no GlobalController");
        return;
    }
    cars = &global->cars;
    upgrades = &global->upgrades;

    for (auto& upgrade : *upgrades) {
        platform::SceneObject* clone =
            upgradeRowTemplate ? world().Clone(upgradeRowTemplate, upgradesContent) : nullptr;
        UpgradeRow* row = clone ? clone->Get<UpgradeRow>() : nullptr;
        upgrade.row = row;
        if (!row) {
            world().log.Error("GarageManager: the upgrade row template has no UpgradeRow");
            continue;
        }
        builtRows.push_back(row);
        SetText(row->upgradeName, Tr(upgrade.name));
        if (global->missionPoints < upgrade.missionPointsRequired) {
            // Locked: the button gets no action, so a tap on it does nothing.
            SetText(row->buyButtonText,  // TRANSLATORS: on a locked upgrade's button; MP are mission points.
                    TrF("Unlocked at {0} MP", upgrade.missionPointsRequired));
            if (row->buyButtonImage) row->buyButtonImage->color = global->deniedColor;
        } else {
            if (row->buyButtonImage) row->buyButtonImage->color = global->confirmColor;
            const int id = upgrade.id;
            if (row->buyButton) row->buyButton->AddListener([this, id] { BuyUpgradeModal(id); });
        }
    }

    UpdateUpgradesInfo();
    UpdateCoins();
    UpdateSapphires();

    // TRANSLATORS: the player's level, short ("Lv." for "level").
    std::string levelText = TrF("Lv. {0}", GroupedNumber(global->levelSystem.level));
    // Appended piece by piece: GCC 12 at -O3 sees a false overflow in "\n" + string.
    if (global->levelSystem.resets > 0)
        levelText.append("\n").append(TrF("Rank {0}", global->levelSystem.resets));
    SetText(level, levelText);
    // TRANSLATORS: the player's mission points, which unlock upgrades.
    SetText(missionPoints, TrF("{0} MP (MISSION POINTS)", GroupedNumber(global->missionPoints)));

    UpdateCarShowcase(nullptr, false);
    if (auto* audio = Audio()) audio->PlayRandomSong(audio::GamePhase::Garage);
}

void GarageManager::OnDestroy() {
    *alive = false;
    // The rows go with this scene; the records, which outlive it, must not keep pointing at
    // them. (At shutdown the global state may already be gone: then there is nothing to clear.)
    auto* global = GlobalController::instance;
    // Comparing addresses also covers a garage that never got its lists and a global state that
    // has been replaced: the old pointer is then not followed.
    if (!global || &global->upgrades != upgrades) return;
    // A record is cleared when its row is one built here. If another garage has already linked its
    // own row, that link stays.
    for (auto& upgrade : *upgrades)
        for (const UpgradeRow* built : builtRows)
            if (upgrade.row == built) upgrade.row = nullptr;
}

void GarageManager::UpdateUpgradesInfo() {
    if (!upgrades) return;
    for (auto& upgrade : *upgrades) {
        UpgradeRow* row = upgrade.row;
        if (!row) continue;
        const std::string now = GeneralNumber(upgrade.GetUpgradeFixedValue(0));
        if (upgrade.level < upgrade.maxLevel) {
            const std::string next = GeneralNumber(upgrade.GetUpgradeFixedValue(1));
            SetText(row->upgradeDescription,
                    // TRANSLATORS: an upgrade's bonus now (struck through, {1}) and after buying ({2}); {0}
                    // is its unit, "%".
                    TrF("<s>+{1} {0}</s> <color=#00C851>+{2} {0}</color>", upgrade.units, now, next));
            SetText(row->upgradePrice, fmt::format("<sprite name=\"{0}\">{1}", CurrencyName(upgrade.currency),
                                                   GroupedNumber(upgrade.GetPrice())));
        } else {
            SetText(row->upgradeDescription,
                    // TRANSLATORS: an upgrade at its last level: its bonus ({1}) in its unit ({0}, "%").
                    TrF("+{1} {0} <color=#00C851>- Max reached</color>", upgrade.units, now));
            SetText(row->upgradePrice, "");
            if (row->buyButton) row->buyButton->object().SetActive(false);
        }
    }
}

void GarageManager::UpdateCoins() {
    if (auto* global = GlobalController::instance)
        SetText(coins, fmt::format("<sprite name=\"{0}\">{1}", "Coin", GroupedNumber(global->coins)));
}

// The icon follows the number here, while for coins it comes first.
void GarageManager::UpdateSapphires() {
    if (auto* global = GlobalController::instance)
        SetText(sapphires,
                fmt::format("{1}<sprite name=\"{0}\">", "Sapphire", GroupedNumber(global->sapphires)));
}

// Translates plain numbers into sections one by one, so the numbers do not depend on the order of
// the enum. Other numbers change nothing.
void GarageManager::SwitchGarageSectionHandler(int section) {
    switch (section) {
        case 0:
            SwitchGarageSection(GarageSection::Shop);
            break;
        case 1:
            SwitchGarageSection(GarageSection::Upgrades);
            break;
        case 2:
            SwitchGarageSection(GarageSection::Cars);
            break;
        default:
            break;
    }
}

void GarageManager::SwitchGarageSection(GarageSection garageSection) {
    menuSelected = garageSection;
    switch (garageSection) {
        case GarageSection::Cars:
            SetActive(upgradesPanel, false);
            SetActive(carSelect, true);
            if (cameraAnimator) cameraAnimator->SetBool("Close Look", true);
            // A step of 0 draws the car already being previewed, without moving on and without the
            // switching sound.
            NextCar(0);
            break;
        // Shop and Upgrades share one panel; what tells them apart here is the value kept in
        // menuSelected.
        case GarageSection::Shop:
        case GarageSection::Upgrades:
            SetActive(upgradesPanel, true);
            SetActive(carSelect, false);
            // Browsing may have left another car on the turntable, so the selected one is put
            // back.
            UpdateCarShowcase(nullptr, false);
            if (cameraAnimator) cameraAnimator->SetBool("Close Look", false);
            break;
    }
}

// The pointer leads into the global list and is meant for immediate use; the button actions keep
// the id instead and search again.
profile::Upgrade* GarageManager::FindUpgrade(int id) {
    if (!upgrades) return nullptr;
    for (auto& upgrade : *upgrades)
        if (upgrade.id == id) return &upgrade;
    world().log.Warning(fmt::format("GarageManager: no upgrade with id {0}", id));
    return nullptr;
}

platform::ButtonView* GarageManager::ConfirmButton() const {
    return ButtonOn(alertConfirm);
}

void GarageManager::BuyUpgradeModal(int id) {
    auto* global = GlobalController::instance;
    profile::Upgrade* upgrade = FindUpgrade(id);
    if (!global || !upgrade) return;
    const int cost = upgrade->GetPrice();
    const bool affordable =
        (upgrade->currency == profile::CurrencyType::Coin && global->coins >= cost) ||
        (upgrade->currency == profile::CurrencyType::Sapphire && global->sapphires >= cost);
    const char* currency = CurrencyName(upgrade->currency);
    if (!affordable) {
        ShowAlert(  // TRANSLATORS: <sprite name={0}> draws the coin or the sapphire; keep it as it is.
            TrF("You don't have enough <sprite name={0}> to buy this upgrade.", currency), false);
        return;
    }
    ShowAlert(  // TRANSLATORS: {0} the upgrade's name, {1} its price, <sprite name={2}> the coin or sapphire
                // icon.
        TrF("Are you sure you want to upgrade the {0} for {1} <sprite name={2}>?", Tr(upgrade->name),
            GroupedNumber(cost), currency),
        true);
    if (auto* confirm = ConfirmButton()) confirm->AddListener([this, id] { BuyUpgrade(id); });
}

void GarageManager::BuyUpgrade(int id) {
    auto* global = GlobalController::instance;
    profile::Upgrade* upgrade = FindUpgrade(id);
    if (!global || !upgrade) {
        if (auto* audio = Audio()) audio->Play("Upgrade Bought");
        return;
    }
    // The price of the level being bought, taken before the level rises. The balance is
    // checked again here, not only when the alert opened: a price the balance does not cover
    // (or one that is not a price at all) buys nothing.
    const int cost = upgrade->GetPrice();
    const bool coins = upgrade->currency == profile::CurrencyType::Coin;
    int& balance = coins ? global->coins : global->sapphires;
    if (int left = balance; !profile::Spend(left, cost)) {
        world().log.Warning(
            fmt::format("GarageManager: the {0} costs {1}, more than the balance of {2}; not bought",
                        upgrade->name, cost, balance));
        CloseAlert();
        return;
    }

    if (auto* audio = Audio()) audio->Play("Upgrade Bought");
    if (particles && upgrade->row && upgrade->row->upgradeName) {
        particles->transform().SetPosition(platform::UiWorldPosition(upgrade->row->upgradeName->object()));
        particles->Play();
    }

    // The price and the new level are one change of the profile: never paid without the level.
    world().store->Transaction([&] {
        profile::Spend(balance, cost);
        world().store->SetInt(coins ? keys::kCoins : keys::kSapphires, balance);
        upgrade->level += 1;

        std::vector<std::string> entries;
        entries.reserve(upgrades->size());
        for (const auto& u : *upgrades) entries.push_back(fmt::format("{0},{1}", u.id, u.level));
        platform::ArrayPrefs(*world().store, world().log).SetStringArray(keys::kUpgrades, entries);
    });

    CloseAlert();
    UpdateCoins();
    UpdateSapphires();
    UpdateUpgradesInfo();
}

void GarageManager::ShowAlert(const std::string& text, bool canConfirm) {
    SetActive(alert, true);
    if (auto* confirm = ConfirmButton()) confirm->RemoveAllListeners();
    SetText(alertText, text);
    SetActive(alertConfirm, canConfirm);
    auto* confirmRect = alertConfirm ? alertConfirm->Get<platform::LayoutRect>() : nullptr;
    auto* cancelRect = alertCancel ? alertCancel->Get<platform::LayoutRect>() : nullptr;
    const auto* ui = world().GetSystem<platform::UiSystem>();
    if (ui && ui->textScale >= kStackedTextScale) {
        // Larger captions no longer fit half the width: YES above CANCEL, each the panel's
        // width, CANCEL alone in the lower row (the content gives the row two rows' height).
        if (confirmRect) {
            confirmRect->SetAnchors({0.0f, 0.5f}, {1.0f, 1.0f});
            confirmRect->SetOffsets({0.0f, 12.0f}, {0.0f, 0.0f});
        }
        if (cancelRect) {
            cancelRect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.5f});
            cancelRect->SetOffsets({0.0f, 0.0f}, {0.0f, -12.0f});
        }
        return;
    }
    // Alone, the cancel button takes the whole width; beside confirm, the right half.
    if (cancelRect) cancelRect->anchorMin = canConfirm ? glm::vec2(0.5f, 0.0f) : glm::vec2(0.0f, 0.0f);
}

// The confirm button keeps its action while the alert is hidden; the next ShowAlert removes it.
void GarageManager::CloseAlert() {
    SetActive(alert, false);
}

void GarageManager::Exit() {
    if (auto* audio = Audio()) audio->Play("Cancel");
    // Scene 0 is the menu. Without a fader it is loaded at once, so a missing fader cannot lock
    // the player in the garage.
    if (!fader) {
        world().log.Warning("GarageManager: no fader, loading the menu directly");
        world().scenes.LoadScene(0);
        return;
    }
    // The destination is set before the fade starts, so the fader has it however soon it is
    // needed.
    fader->sceneToSwitch = 0;
    fader->FadeIn();
}

// ---- car showroom ----

profile::Car* GarageManager::FindCar(int id) {
    if (!cars) return nullptr;
    for (auto& car : *cars)
        if (car.id == id) return &car;
    world().log.Warning(fmt::format("GarageManager: no car with id {0}", id));
    return nullptr;
}

void GarageManager::NextCar(int nextCar) {
    auto* global = GlobalController::instance;
    if (!global || !cars || cars->empty()) return;
    if (nextCar != 0)
        if (auto* audio = Audio()) audio->PlayOneShot("Switch Car");

    profile::Car& car = MovePreview(nextCar);
    ResetCarView();
    if (car.acquired)
        ShowOwnedCar(car);
    else if (!ShowCarForSale(car))
        return;  // a requirement unmet: the view is complete
    SetText(carName, Tr(car.name));
    UpdateCarShowcase(&car, false);
}

// Moves the preview flag and returns the car that now has it. The list must not be empty; NextCar
// checks that. The flag is the showroom's only record of its position.
profile::Car& GarageManager::MovePreview(int step) {
    const int count = static_cast<int>(cars->size());
    // -1 stands for not found, and the loop stops at the first flagged car.
    int cur = -1;
    for (int i = 0; i < count && cur < 0; ++i)
        if ((*cars)[static_cast<std::size_t>(i)].preview) cur = i;
    if (cur < 0) {
        // Boot previews the selected car; should nothing carry the flag, browse from the
        // selected one rather than from before the first car.
        world().log.Warning("GarageManager: no car is previewed, starting from the selected car");
        for (int i = 0; i < count && cur < 0; ++i)
            if ((*cars)[static_cast<std::size_t>(i)].selected) cur = i;
        if (cur < 0) cur = 0;
        // The fallback car is shown itself instead of being stepped past.
        step = 0;
    }
    (*cars)[static_cast<std::size_t>(cur)].preview = false;

    // Running off one end lands on the other: with 5 cars, one step from index 4 leads to 0 and
    // one step back from 0 leads to 4. A larger step past the end also lands on 0, so this suits
    // steps of one.
    int i = cur + step;
    if (i > count - 1)
        i = 0;
    else if (i < 0)
        i = count - 1;
    profile::Car& car = (*cars)[static_cast<std::size_t>(i)];
    car.preview = true;
    return car;
}

void GarageManager::ResetCarView() {
    SetActive(buyButton, true);
    // The same button serves each car in turn. Without clearing it, a tap would also run the
    // actions of cars seen before.
    if (auto* button = buyButton ? buyButton->Get<platform::ButtonView>() : nullptr)
        button->RemoveAllListeners();
    SetActive(usingThisCar, false);
    SetActive(price, false);
    SetActive(unlockedText, false);
}

void GarageManager::ShowOwnedCar(const profile::Car& car) {
    SetActive(unlockedText, true);
    if (car.selected) {
        SetActive(usingThisCar, true);
        SetActive(buyButton, false);
        return;
    }
    SetText(buyButtonText, Tr("USE THIS CAR"));
    if (auto* image = buyButton ? buyButton->Get<platform::ImageView>() : nullptr)
        image->color = GlobalController::instance->confirmColor;
    const int carId = car.id;
    if (auto* button = buyButton ? buyButton->Get<platform::ButtonView>() : nullptr)
        button->AddListener([this, carId] { SelectCar(carId); });
}

bool GarageManager::ShowCarForSale(profile::Car& car) {
    auto* global = GlobalController::instance;
    platform::ButtonView* button = buyButton ? buyButton->Get<platform::ButtonView>() : nullptr;
    platform::ImageView* buttonImage = buyButton ? buyButton->Get<platform::ImageView>() : nullptr;
    SetActive(price, true);
    platform::TextLabel* priceLabel = price ? price->GetInChildren<platform::TextLabel>(true) : nullptr;
    SetText(priceLabel, fmt::format("<sprite name=\"{0}\">{1}", "Coin", GroupedNumber(car.price)));

    // Rank first, then level: a higher rank outranks any level.
    const int resets = global->levelSystem.resets;
    const int playerLevel = global->levelSystem.level;
    const bool available =
        resets > car.requiredReset || (resets == car.requiredReset && playerLevel >= car.requiredLevel);
    if (!available && resets < car.requiredReset) {
        SetText(buyButtonText, TrF("Rank {0} Required", car.requiredReset));
        if (buttonImage) buttonImage->color = global->deniedColor;
        // TRANSLATORS: the name of a car the player cannot see yet.
        SetText(carName, Tr("???"));
        UpdateCarShowcase(&car, true);
        return false;
    }
    if (!available) {
        SetText(buyButtonText, TrF("Level {0} Required", car.requiredLevel));
        if (buttonImage) buttonImage->color = global->deniedColor;
        SetText(carName, Tr(car.name));
        UpdateCarShowcase(&car, false);
        return false;
    }
    if (buttonImage) buttonImage->color = global->confirmColor;
    const int carId = car.id;
    if (car.unlockableWithAd) {
        SetText(priceLabel, Tr("WATCH A VIDEO TO UNLOCK NOW"));
        SetText(buyButtonText, Tr("WATCH VIDEO"));
        if (button) button->AddListener([this, carId] { UnlockWithAd(carId); });
    } else {
        SetText(buyButtonText, Tr("BUY"));
        if (button) button->AddListener([this, carId] { BuyCarModal(carId); });
    }
    return true;
}

// Puts a car's model on the turntable in place of the present one. A null car means the selected
// one; hidden swaps its materials so that the shape shows but not the looks.
void GarageManager::UpdateCarShowcase(profile::Car* carSelected, bool hidden) {
    profile::Car* car = carSelected;
    if (!car && cars)
        for (auto& c : *cars)
            if (c.selected) {
                car = &c;
                break;
            }
    if (!car) {
        world().log.Warning("GarageManager: no selected car to show");
        return;
    }
    if (!carShowcase) return;

    // The model on show leaves the turntable at once (its destruction waits for the end of
    // the frame): two refreshes in one frame must not leave two cars standing.
    for (std::size_t i = 0; i < carShowcase->ChildCount(); ++i) {
        platform::SceneObject* shown = carShowcase->Child(i);
        // A destroyed model may still be listed as a child until the frame ends; it is passed over
        // to find the one really on show.
        if (shown->destroyed()) continue;
        shown->SetParent(nullptr, true);
        shown->Destroy();
        break;
    }

    // The old model is already gone here, so a car without a template leaves the turntable empty.
    if (!car->carTemplate) {
        world().log.Warning("GarageManager: the car " + car->name + " has no model");
        return;
    }
    platform::SceneObject* model = world().Clone(car->carTemplate);
    if (!model) return;
    model->transform.localPosition = glm::vec3(0.0f);
    if (hidden) {
        std::vector<platform::MeshRenderer*> renderers;
        model->GetAllInChildren(renderers, true);
        // Each slot of each renderer is replaced: a single one left alone would give away part of
        // the car.
        for (auto* renderer : renderers)
            for (auto& slot : renderer->materials) slot = hiddenMaterial;
    }
    model->SetParent(carShowcase, false);
}

void GarageManager::BuyCarModal(int carID) {
    auto* global = GlobalController::instance;
    profile::Car* car = FindCar(carID);
    if (!global || !car) return;
    if (global->coins < car->price) {
        ShowAlert(TrF("You don't have enough <sprite name={0}> to buy this car.", "Coin"), false);
        return;
    }
    // TRANSLATORS: {0} the car's name, {1} its price, <sprite name={2}> the coin icon.
    ShowAlert(TrF("Are you sure you want to buy {0} for {1}<sprite name={2}>?", Tr(car->name),
                  GroupedNumber(car->price), "Coin"),
              true);
    if (auto* confirm = ConfirmButton()) {
        confirm->RemoveAllListeners();
        confirm->AddListener([this, carID] { BuyCar(carID); });
    }
}

void GarageManager::BuyCar(int carID) {
    auto* global = GlobalController::instance;
    profile::Car* car = FindCar(carID);
    if (!global || !car) return;

    const int cost = car->unlockableWithAd ? 0 : car->price;
    if (int left = global->coins; !profile::Spend(left, cost)) {
        world().log.Warning(
            fmt::format("GarageManager: the {0} costs {1}, more than the balance of {2}; not bought",
                        car->name, cost, global->coins));
        CloseAlert();
        return;
    }

    // The car and its price are one change of the profile: never paid without the car.
    world().store->Transaction([&] {
        platform::ArrayPrefs prefs(*world().store, world().log);
        std::vector<int> unlocked = prefs.GetIntArray(keys::kUnlockedCars);
        unlocked.push_back(carID);
        prefs.SetIntArray(keys::kUnlockedCars, unlocked);

        profile::Spend(global->coins, cost);
        world().store->SetInt(keys::kCoins, global->coins);
    });

    CloseAlert();
    UpdateCoins();
    car->acquired = true;
    NextCar(0);
}

void GarageManager::UnlockWithAd(int carID) {
    profile::Car* car = FindCar(carID);
    if (!car || !car->unlockableWithAd) return;
    std::weak_ptr<bool> garageAlive = alive;
    platform::World* w = &world();
    platform::Ads(world()).Show("rewardedVideo", [this, garageAlive, w, carID](platform::AdResult result) {
        if (result == platform::AdResult::Failed) {
            w->log.Error("The ad failed to be shown.");
            return;
        }
        if (result != platform::AdResult::Finished) return;
        const auto stillHere = garageAlive.lock();
        if (stillHere && *stillHere) {
            // A second video finished for the same car must not list it twice.
            profile::Car* unlocked = FindCar(carID);
            if (unlocked && !unlocked->acquired) BuyCar(carID);
            return;
        }
        // The player left the garage while the video played: the car was earned all the
        // same, so it is unlocked and stored without a garage to show it.
        auto* global = GlobalController::instance;
        if (!global) return;
        for (auto& c : global->cars) {
            if (c.id != carID) continue;
            if (c.acquired) return;
            platform::ArrayPrefs prefs(*w->store, w->log);
            std::vector<int> ids = prefs.GetIntArray(keys::kUnlockedCars);
            ids.push_back(carID);
            prefs.SetIntArray(keys::kUnlockedCars, ids);
            c.acquired = true;
            return;
        }
    });
}

void GarageManager::SelectCar(int carID) {
    // An unknown id must not leave the player without a selected car.
    profile::Car* car = FindCar(carID);
    if (!car) return;
    for (auto& c : *cars) c.selected = false;
    car->selected = true;
    world().store->SetInt(keys::kSelectedCar, car->id);
    NextCar(0);
}

}  // namespace lr::garage
