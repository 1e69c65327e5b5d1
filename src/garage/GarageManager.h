#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/render/Material.h"
#include "profile/Car.h"
#include "profile/Upgrade.h"

namespace lr::platform {
class AnimationController;
class ButtonView;
class ParticleEmitter;
class SceneObject;
class TextLabel;
}  // namespace lr::platform
namespace lr::menu {
class Fader;
}

namespace lr::garage {

class UpgradeRow;

// The garage scene: the upgrade shop, the car showroom and the garage's own confirmation
// panel. Works on the GlobalController's car and upgrade records themselves, so what is
// bought here is what the next run uses; every purchase and selection is stored at once.
class GarageManager : public platform::Behaviour {
public:
    enum class GarageSection : std::int32_t { Shop = 0, Upgrades = 1, Cars = 2 };

private:
    std::vector<profile::Car>* cars = nullptr;
    std::vector<profile::Upgrade>* upgrades = nullptr;

public:
    // authored
    platform::SceneObject* upgradesContent = nullptr;
    platform::ObjectTemplate upgradeRowTemplate;  // root carries an UpgradeRow
    platform::TextLabel* coins = nullptr;
    platform::TextLabel* sapphires = nullptr;
    platform::TextLabel* level = nullptr;
    menu::Fader* fader = nullptr;
    platform::AnimationController* cameraAnimator = nullptr;  // boolean "Close Look"
    platform::SceneObject* upgradesPanel = nullptr;
    platform::TextLabel* missionPoints = nullptr;
    platform::SceneObject* carSelect = nullptr;

private:
    GarageSection menuSelected = GarageSection::Shop;

public:
    platform::SceneObject* carShowcase = nullptr;  // its first child is the model on show
    platform::MaterialHandle hiddenMaterial;
    platform::ParticleEmitter* particles = nullptr;
    platform::SceneObject* alert = nullptr;
    platform::TextLabel* alertText = nullptr;
    platform::SceneObject* alertConfirm = nullptr;  // the ButtonView is on it or below it
    platform::SceneObject* alertCancel = nullptr;   // carries a LayoutRect
    platform::TextLabel* carName = nullptr;
    platform::SceneObject* price = nullptr;      // carries a TextLabel
    platform::SceneObject* buyButton = nullptr;  // carries a ButtonView and an ImageView
    platform::TextLabel* buyButtonText = nullptr;
    platform::SceneObject* unlockedText = nullptr;
    platform::SceneObject* usingThisCar = nullptr;

    void OnStart() override;
    void OnDestroy() override;

    // Upgrade shop.
    void UpdateUpgradesInfo();
    void SwitchGarageSectionHandler(int section);
    void SwitchGarageSection(GarageSection garageSection);
    void BuyUpgradeModal(int id);
    void BuyUpgrade(int id);
    // From this text size on the alert's two buttons stand one above the other.
    static constexpr float kStackedTextScale = 1.25f;
    void ShowAlert(const std::string& text, bool canConfirm);
    void CloseAlert();
    void Exit();

    // Car showroom.
    void NextCar(int nextCar);
    void BuyCarModal(int carID);
    void BuyCar(int carID);
    void SelectCar(int carID);

    GarageSection selectedSection() const { return menuSelected; }

private:
    void UpdateCoins();
    void UpdateSapphires();
    void UpdateCarShowcase(profile::Car* carSelected, bool hidden);
    // The steps of NextCar: move the preview flag and return the car now previewed; clear the
    // view; fill it for an owned car, or for one on sale (false when a requirement is unmet,
    // which completes the view).
    profile::Car& MovePreview(int step);
    void ResetCarView();
    void ShowOwnedCar(const profile::Car& car);
    bool ShowCarForSale(profile::Car& car);
    void UnlockWithAd(int carID);

    profile::Upgrade* FindUpgrade(int id);
    profile::Car* FindCar(int id);
    platform::ButtonView* ConfirmButton() const;

    // Cleared when the garage goes, so that a video result arriving after the player left
    // does not reach a garage that no longer exists.
    std::vector<const UpgradeRow*> builtRows;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

}  // namespace lr::garage
