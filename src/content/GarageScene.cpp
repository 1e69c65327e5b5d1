#include "content/AdPanel.h"
#include "content/FaderContent.h"
#include "content/GarageContent.h"
#include "content/GlobalContent.h"
#include "content/MenuContent.h"
#include "content/Scenes.h"
#include "garage/GarageManager.h"
#include "garage/PlayerShowcase.h"
#include "garage/UpgradeRow.h"
#include "menu/Fader.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

namespace anim = platform::anim;
using platform::HorizontalAlign;
using platform::VerticalAlign;

const platform::Color kWhite{1.0f};
// Top edge of the car view's panel, in canvas units above the bottom edge.
constexpr float kCarSelectTop = 720;
// The upgrade list: rows and the gaps between them, in canvas units.
constexpr float kUpgradeRowHeight = 220;
constexpr float kUpgradeRowSpacing = 16;
constexpr float kLargeUpgradeRowHeight = 410;

void BuildUpgradeRow(platform::SceneObject& root) {
    // Four rows and their gaps fit the list's viewport, so the whole catalogue shows at once.
    root.Add<platform::LayoutRect>().Place({0.5f, 1}, {0, -kUpgradeRowHeight / 2}, {1000, kUpgradeRowHeight});
    AddPanel(root, kPanelColor, 28);

    auto& row = root.Add<garage::UpgradeRow>();
    auto& name = AddWidget(root, "Name", {0, 1}, {1, 1}, {36, -84}, {-330, -16});
    row.upgradeName = &AddLabel(name, "", {54, kWhite, HorizontalAlign::Left, VerticalAlign::Middle, true});
    auto& description = AddWidget(root, "Description", {0, 0}, {1, 1}, {36, 18}, {-330, -92});
    row.upgradeDescription =
        &AddLabel(description, "", {44, kMutedText, HorizontalAlign::Left, VerticalAlign::Middle});

    auto& priceObject = AddWidget(root, "Price", {1, 1}, {1, 1}, {-310, -64}, {-30, -8});
    row.upgradePrice =
        &AddLabel(priceObject, "", {46, kAccentColor, HorizontalAlign::Center, VerticalAlign::Middle, true});

    // A finger's 48 dp high on the narrowest phone (144 units).
    auto& buttonObject = AddWidget(root, "Buy Button", {1, 0}, {1, 0}, {-310, 12}, {-30, 156});
    row.buyButton = &AddButton(buttonObject, Tr("UPGRADE"), kButtonColor, 40);
    row.buyButtonImage = buttonObject.Get<platform::ImageView>();
    row.buyButtonText = buttonObject.Find("Text")->Get<platform::TextLabel>();

    // From 125 % text on a row stands taller and lays its words out in lines of their own: the
    // name across the row, its effect under it, and the price beside a wider button at the
    // bottom. The list scrolls, so taller rows cost nothing but scrolling.
    auto& reflow = root.Add<TextReflow>();
    reflow.Add(root, {{0.5f, 1}, {0.5f, 1}, {-500, -kLargeUpgradeRowHeight}, {500, 0}});
    reflow.Add(name, {{0, 1}, {1, 1}, {36, -112}, {-36, -12}});
    reflow.Add(description, {{0, 1}, {1, 1}, {36, -206}, {-36, -112}});
    reflow.Add(priceObject, {{0, 0}, {0.45f, 0}, {36, 12}, {0, 190}});
    reflow.Add(buttonObject, {{1, 0}, {1, 0}, {-520, 12}, {-30, 190}});
}

std::shared_ptr<const platform::ControllerDefinition> CloseLookAnimation() {
    const float t = 0.6f;
    return anim::Controller("Garage Camera")
        .Bool("Close Look", false)
        // Pitched so that the turntable sits in the band between the tabs and the panels
        // below it, and far enough back for a car to fit the portrait width as it turns.
        .State("Wide", anim::Clip().Position(0, 5.0f, -15.0f).Rotation(22.5f, 0, 0).FieldOfView({{0, 40.0f}}))
        .State("Close Look",
               anim::Clip().Position(0, 3.8f, -14.0f).Rotation(15.8f, 0, 0).FieldOfView({{0, 38.0f}}))
        .Transition("Wide", "Close Look")
        .WhenBool("Close Look", true)
        .Duration(t)
        .Transition("Close Look", "Wide")
        .WhenBool("Close Look", false)
        .Duration(t)
        .Build();
}

// The section tabs show which section is open: the open one in the button colour, the other
// dimmed. Follows the garage's own record of the section, whoever switched it.
class SectionTabs : public platform::Behaviour {
public:
    garage::GarageManager* manager = nullptr;
    platform::ImageView* upgradesTab = nullptr;
    platform::ImageView* carsTab = nullptr;

    void OnUpdate() override {
        if (!manager) return;
        const bool cars = manager->selectedSection() == garage::GarageManager::GarageSection::Cars;
        if (upgradesTab) upgradesTab->color = cars ? kIdleTab : kButtonColor;
        if (carsTab) carsTab->color = cars ? kButtonColor : kIdleTab;
    }

private:
    static inline const platform::Color kIdleTab = platform::Rgb(0x37474F);
};

}  // namespace

platform::ObjectTemplate UpgradeRowTemplate() {
    return {"Upgrade Row", BuildUpgradeRow};
}

platform::MaterialHandle HiddenCarMaterial() {
    auto material = platform::MakeMaterial(platform::Rgb(0x0E1116), "Hidden Car");
    material->unlit = true;
    return material;
}

namespace {

// The stage: camera, light, floor and the turntable at the origin with the selected car.
void AddGarageStage(platform::World& world, garage::GarageManager& manager) {
    auto& cameraObject = world.CreateObject("Main Camera");
    auto& camera = cameraObject.Add<platform::Camera>();
    camera.main = true;
    camera.fog = false;
    // Taller phones than 9:16 see more floor and wall, the same width of the turntable.
    camera.fitAspect = 9.0f / 16.0f;
    camera.skyTop = platform::Rgb(0x1B2430);
    camera.skyHorizon = platform::Rgb(0x37474F);
    manager.cameraAnimator = &cameraObject.Add<platform::AnimationController>(CloseLookAnimation());

    auto& light = world.CreateObject("Light");
    light.transform.SetLocalEulerAngles({50, 30, 0});
    light.Add<platform::Light>();

    auto& floor = world.CreateObject("Garage Floor");
    floor.Add<platform::MeshRenderer>(platform::MeshBuilder("Garage Floor")
                                          .Cylinder({0, -0.1f, 0}, 3.6f, 0.2f, 48, platform::Rgb(0x455A64))
                                          .Build(),
                                      platform::MakeMaterial(kWhite, "Garage Floor"));

    auto& showcase = world.CreateObject("Car Showcase");
    showcase.Add<garage::PlayerShowcase>().rotationSpeed = kTurntableSpeed;
    manager.carShowcase = &showcase;
    // The turntable holds a model from the first frame; the garage replaces it when it starts.
    if (auto* global = profile::GlobalController::instance)
        if (auto* car = global->SelectedCar(); car && car->carTemplate)
            if (auto* model = world.Clone(car->carTemplate)) model->SetParent(&showcase, false);
}

// The top bar: back, balances, level and rank, mission points.
void AddTopBar(platform::SceneObject& canvas, garage::GarageManager& manager) {
    auto* g = &manager;
    auto& topBar = AddWidget(canvas, "Top Bar", {0, 1}, {1, 1}, {0, -260}, {0, 0});
    AddPanel(topBar, platform::Rgb(0x101820, 0.85f), 0);
    auto& exitObject = AddWidget(topBar, "Exit Button", {0, 1}, {0, 1}, {30, -175}, {250, -25});
    AddButton(exitObject, Tr("BACK"), platform::Rgb(0x546E7A), 48, [g] { g->Exit(); }).goesBack = true;
    auto& coinsObject = AddWidget(topBar, "Coins", {1, 1}, {1, 1}, {-420, -90}, {-30, -20});
    manager.coins =
        &AddLabel(coinsObject, "", {52, kAccentColor, HorizontalAlign::Right, VerticalAlign::Middle, true});
    auto& sapphiresObject = AddWidget(topBar, "Sapphires", {1, 1}, {1, 1}, {-420, -165}, {-30, -95});
    manager.sapphires =
        &AddLabel(sapphiresObject, "",
                  {52, platform::Rgb(0x64B5F6), HorizontalAlign::Right, VerticalAlign::Middle, true});
    auto& levelObject = AddWidget(topBar, "Level", {0, 1}, {0, 1}, {280, -150}, {640, -25});
    manager.level =
        &AddLabel(levelObject, "", {50, kWhite, HorizontalAlign::Left, VerticalAlign::Middle, true});
    auto& pointsObject = AddWidget(topBar, "Mission Points", {0, 0}, {1, 0}, {30, 15}, {-30, 85});
    manager.missionPoints = &AddLabel(pointsObject, "", {40, kMutedText, HorizontalAlign::Center});

    // From 125 % text on the bar grows by 40 and each line of it takes the height of its words.
    auto* reflow = canvas.Get<TextReflow>();
    if (!reflow) reflow = &canvas.Add<TextReflow>();
    reflow->Add(topBar, {{0, 1}, {1, 1}, {0, -300}, {0, 0}});
    reflow->Add(exitObject, {{0, 1}, {0, 1}, {30, -175}, {330, -25}});
    reflow->Add(levelObject, {{0, 1}, {0, 1}, {360, -150}, {640, -25}});
    reflow->Add(coinsObject, {{1, 1}, {1, 1}, {-420, -106}, {-30, -14}});
    reflow->Add(sapphiresObject, {{1, 1}, {1, 1}, {-420, -200}, {-30, -108}});
    reflow->Add(pointsObject, {{0, 0}, {1, 0}, {30, 8}, {-30, 90}});
}

// The two section tabs; the open one stands out.
void AddSectionTabs(platform::SceneObject& canvas, garage::GarageManager& manager) {
    auto* g = &manager;
    auto& tabs = AddWidget(canvas, "Sections", {0, 1}, {1, 1}, {30, -435}, {-30, -285});
    auto& upgradesTab = AddWidget(tabs, "Upgrades Tab", {0, 0}, {0.5f, 1}, {0, 0}, {-12, 0});
    AddButton(upgradesTab, Tr("UPGRADES"), kButtonColor, 50, [g] { g->SwitchGarageSectionHandler(1); });
    auto& carsTab = AddWidget(tabs, "Cars Tab", {0.5f, 0}, {1, 1}, {12, 0}, {0, 0});
    AddButton(carsTab, Tr("CARS"), kButtonColor, 50, [g] { g->SwitchGarageSectionHandler(2); });
    auto& sectionTabs = tabs.Add<SectionTabs>();
    sectionTabs.manager = g;
    sectionTabs.upgradesTab = upgradesTab.Get<platform::ImageView>();
    sectionTabs.carsTab = carsTab.Get<platform::ImageView>();
    // Under the taller top bar of the larger text sizes.
    auto* reflow = canvas.Get<TextReflow>();
    if (!reflow) reflow = &canvas.Add<TextReflow>();
    reflow->Add(tabs, {{0, 1}, {1, 1}, {30, -475}, {-30, -325}});
}

// The upgrade list in its scroll view, and the burst a bought upgrade plays.
void AddUpgradesPanel(platform::SceneObject& canvas, garage::GarageManager& manager) {
    // The lower part of the screen, below the car.
    auto& upgradesPanel = AddWidget(canvas, "Upgrades Panel", {0, 0}, {1, 0}, {30, 40}, {-30, 1000});
    AddPanel(upgradesPanel, platform::Rgb(0x101820, 0.6f), 32);
    auto& scrollObject = AddWidget(upgradesPanel, "Scroll View", {0, 0}, {1, 1}, {10, 10}, {-10, -10});
    auto& scroll = scrollObject.Add<platform::ScrollView>();
    auto& upgradesContent = AddWidget(scrollObject, "Upgrades Content", {0, 1}, {1, 1}, {0, -10}, {0, 0});
    auto& stack = upgradesContent.Add<RowStack>();
    stack.spacing = kUpgradeRowSpacing;
    stack.padding = 10;
    scroll.content = upgradesContent.Get<platform::LayoutRect>();
    manager.upgradesContent = &upgradesContent;
    manager.upgradesPanel = &upgradesPanel;

    // Bought-upgrade burst: placed by code at the row's name, in screen space.
    auto& burstObject = canvas.CreateChild("Upgrade Particles");
    auto& burst = burstObject.Add<platform::ParticleEmitter>();
    burst.looping = false;
    burst.duration = 0.1f;
    burst.rate = 0;
    burst.burst = 40;
    burst.maxParticles = 64;
    burst.speedMin = 200;
    burst.speedMax = 420;
    burst.coneAngle = 180;
    burst.sizeMin = 14;
    burst.sizeMax = 26;
    burst.lifetimeMin = 0.4f;
    burst.lifetimeMax = 0.8f;
    burst.startColor = kAccentColor;
    burst.endColor = platform::Rgb(0xFFC107, 0);
    burst.useUnscaledTime = true;
    manager.particles = &burst;
}

// The car view: arrows, name, price or unlocked note, and the buy button.
void AddCarView(platform::SceneObject& canvas, garage::GarageManager& manager) {
    auto* g = &manager;
    auto& carSelect = AddWidget(canvas, "Car Select", {0, 0}, {1, 0}, {30, 40}, {-30, kCarSelectTop});
    AddPanel(carSelect, platform::Rgb(0x101820, 0.6f), 32);
    auto& leftArrow = AddWidget(carSelect, "Previous Car", {0, 1}, {0, 1}, {0, -200}, {160, -40});
    AddButton(leftArrow, "<", platform::Rgb(0x546E7A), 90, [g] { g->NextCar(-1); });
    auto& rightArrow = AddWidget(carSelect, "Next Car", {1, 1}, {1, 1}, {-160, -200}, {0, -40});
    AddButton(rightArrow, ">", platform::Rgb(0x546E7A), 90, [g] { g->NextCar(1); });
    auto& nameObject = AddWidget(carSelect, "Car Name", {0, 1}, {1, 1}, {180, -200}, {-180, -40});
    manager.carName =
        &AddLabel(nameObject, "", {76, kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true});

    auto& priceObject = AddWidget(carSelect, "Price", {0, 1}, {1, 1}, {40, -320}, {-40, -220});
    AddLabel(priceObject, "", {56, kAccentColor, HorizontalAlign::Center, VerticalAlign::Middle, true});
    manager.price = &priceObject;

    auto& unlocked = AddWidget(carSelect, "Unlocked", {0, 1}, {1, 1}, {40, -320}, {-40, -220});
    AddLabel(unlocked, Tr("UNLOCKED"),
             {52, platform::Rgb(0x00C851), HorizontalAlign::Center, VerticalAlign::Middle, true});
    manager.unlockedText = &unlocked;

    auto& buyObject = AddWidget(carSelect, "Buy Button", {0.5f, 0}, {0.5f, 0}, {-330, 60}, {330, 250});
    AddButton(buyObject, Tr("BUY"), kButtonColor, 64);
    manager.buyButton = &buyObject;
    manager.buyButtonText = buyObject.Find("Text")->Get<platform::TextLabel>();

    auto& using_ = AddWidget(carSelect, "Using This Car", {0.5f, 0}, {0.5f, 0}, {-330, 60}, {330, 250});
    AddPanel(using_, platform::Rgb(0x2E7D32, 0.9f), 36);
    AddLabel(AddWidget(using_, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}), Tr("USING THIS CAR"),
             {60, kWhite, HorizontalAlign::Center, VerticalAlign::Middle, true});
    manager.usingThisCar = &using_;

    // From 125 % text on: taller arrows and lines, and a wider button whose words may wrap.
    auto* reflow = canvas.Get<TextReflow>();
    if (!reflow) reflow = &canvas.Add<TextReflow>();
    reflow->Add(leftArrow, {{0, 1}, {0, 1}, {0, -230}, {170, -40}});
    reflow->Add(rightArrow, {{1, 1}, {1, 1}, {-170, -230}, {0, -40}});
    reflow->Add(nameObject, {{0, 1}, {1, 1}, {190, -230}, {-190, -40}});
    reflow->Add(priceObject, {{0, 1}, {1, 1}, {40, -355}, {-40, -240}});
    reflow->Add(unlocked, {{0, 1}, {1, 1}, {40, -355}, {-40, -240}});
    reflow->Add(buyObject, {{0.5f, 0}, {0.5f, 0}, {-480, 60}, {480, 300}});
    reflow->Add(using_, {{0.5f, 0}, {0.5f, 0}, {-480, 60}, {480, 300}});
    carSelect.SetActive(false);
    manager.carSelect = &carSelect;
}

// The garage alert, above everything else of the garage.
void AddGarageAlert(platform::SceneObject& canvas, garage::GarageManager& manager) {
    auto* g = &manager;
    auto& alert = AddWidget(canvas, "Alert", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    alert.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000, 0.7f));  // takes stray taps
    auto& alertPanel = AddWidget(alert, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-470, -320}, {470, 320});
    AddPanel(alertPanel, kPanelColor, 40);
    auto& alertTextObject = AddWidget(alertPanel, "Text", {0, 0}, {1, 1}, {50, 230}, {-50, -50});
    manager.alertText =
        &AddLabel(alertTextObject, "", {54, kWhite, HorizontalAlign::Center, VerticalAlign::Middle});
    // 150 high: a finger's 48 dp on a phone's 1080-unit canvas.
    auto& alertButtons = AddWidget(alertPanel, "Buttons", {0, 0}, {1, 0}, {40, 40}, {-40, 190});
    auto& confirm = AddWidget(alertButtons, "Confirm", {0, 0}, {0.5f, 1}, {0, 0}, {-15, 0});
    AddButton(confirm, Tr("YES"), platform::Rgb(0x00843D), 56);
    manager.alertConfirm = &confirm;
    auto& cancel = AddWidget(alertButtons, "Cancel", {0.5f, 0}, {1, 1}, {15, 0}, {0, 0});
    AddButton(cancel, Tr("CANCEL"), platform::Rgb(0xFF4444), 56, [g] { g->CloseAlert(); }).goesBack = true;
    manager.alertCancel = &cancel;
    // From the text size the buttons stack at, the panel grows to hold two rows of buttons and
    // the larger words (GarageManager::ShowAlert places the buttons).
    auto* reflow = canvas.Get<TextReflow>();
    if (!reflow) reflow = &canvas.Add<TextReflow>();
    const float from = garage::GarageManager::kStackedTextScale;
    reflow->Add(alertPanel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {-470, -420}, {470, 420}}, from);
    reflow->Add(alertTextObject, {{0, 0}, {1, 1}, {50, 404}, {-50, -50}}, from);
    reflow->Add(alertButtons, {{0, 0}, {1, 0}, {40, 40}, {-40, 364}}, from);
    alert.SetActive(false);
    manager.alert = &alert;
}

}  // namespace

void BuildGarageScene(platform::World& world) {
    AddLoader(world);
    menu::Fader& fader = AddFader(world);
    // The car view's WATCH VIDEO plays here: the panel covers the garage while it shows, and its
    // result note stands over the turntable, clear of the car view that shows the unlock.
    AddAdPanel(world, kCarSelectTop + 40);

    world.BeginCreateBatch();
    auto& manager = world.CreateObject("GarageManager").Add<garage::GarageManager>();
    manager.fader = &fader;
    manager.upgradeRowTemplate = UpgradeRowTemplate();
    manager.hiddenMaterial = HiddenCarMaterial();

    AddGarageStage(world, manager);

    // The screens, in drawing order.
    auto& canvas = AddScreenCanvas(world, "Garage Canvas");
    AddTopBar(canvas, manager);
    AddSectionTabs(canvas, manager);
    AddUpgradesPanel(canvas, manager);
    AddCarView(canvas, manager);
    AddGarageAlert(canvas, manager);

    world.EndCreateBatch();
}

}  // namespace lr::content
