// The run scene's screens. Canvas units are reference pixels of the 1080 x 1920 portrait
// canvas, y up from the bottom edge.
#include "content/RunScreens.h"

#include <vector>

#include "content/AdPanel.h"
#include "content/AlertContent.h"
#include "content/FaderContent.h"
#include "content/GlobalContent.h"
#include "content/Icons.h"
#include "content/Look.h"
#include "content/MenuContent.h"
#include "menu/AnimatedNumber.h"
#include "menu/ParticleTarget.h"
#include "menu/SmallAlert.h"
#include "online/BoardView.h"
#include "online/LeaderboardClient.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SliderView.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/UIManager.h"

namespace lr::content {

using lr::platform::i18n::TrValue;

using lr::platform::i18n::TrF;

using lr::platform::i18n::Tr;

namespace {

using overlay::Widget;

namespace anim = platform::anim;
using platform::Color;
using platform::SceneObject;

constexpr int kRunScreensSortOrder = 10;

// The missions list of the pause screen and of the results, and its caption, in canvas units
// below the top edge: under the distance counter (which ends 360 down), above the pause
// screen's controls and the reward counters.
constexpr float kMissionsTitleTop = 390;
constexpr float kMissionsTitleBottom = 480;
constexpr float kMissionsListTop = 500;
constexpr float kMissionsListBottom = 1160;
// From 125 % text: higher up, over the dimmed HUD, and down to the pause screen's taller panel.
constexpr float kLargeMissionsTitleTop = 190;
constexpr float kLargeMissionsTitleBottom = 320;
constexpr float kLargeMissionsListTop = 330;
constexpr float kLargeMissionsListBottom = 860;
constexpr float kLargeResultsListBottom = 1110;  // above the reward counters

const Color kWhite{1.0f};
const Color kFadedLabel{1, 1, 1, 0.35f};
// The results and the rank-up screen hide the dead screen beneath them completely.
const Color kScreenBackdrop = platform::Rgb(0x0B1016);

// Shorthand for AddLabel that fixes the vertical alignment to the middle; horizontally the text is
// centred unless the caller says otherwise.
platform::TextLabel& Text(SceneObject& object, std::string text, float size, Color color = kWhite,
                          bool bold = false,
                          platform::HorizontalAlign h = platform::HorizontalAlign::Center) {
    return AddLabel(object, std::move(text), {size, color, h, platform::VerticalAlign::Middle, bold});
}

// Sprites of the run screens: the front end's and the rank badges by their catalog names.
std::shared_ptr<const platform::SpriteSet> RunSprites() {
    // The front end's set is copied, so the sprites added below stay out of the shared one.
    auto set = std::make_shared<platform::SpriteSet>(*FrontEndSprites());
    set->Add({"Shine", 1.0f, platform::Rgb(0xFFF59D)});
    set->Add({"Reward", 1.0f, platform::Rgb(0xFFD54A)});
    // The badges are read at the moment the screens are built, so the GlobalController has to
    // exist by then. Without it the set simply has no badge sprites.
    if (const auto* global = profile::GlobalController::instance)
        for (const auto& badge : global->resetImages)
            if (!set->Has(badge.image.name))
                set->Add({badge.image.name, 1.0f, kWhite, icons::Badge(badge.reset)});
    return set;
}

// A reward particle of the mission results: a glowing chip with sparkles, flown by its
// ParticleTarget from a mission row to a reward counter.
platform::ObjectTemplate RewardParticle() {
    // The function captures nothing, so the template can be kept after this call returns. It
    // builds a new object on each run, and the pointer given to ParticleTarget refers to that
    // object's own emitter.
    return {"Reward Particle", [](SceneObject& root) {
                root.Add<platform::LayoutRect>().Place({0.5f, 0.5f}, {0, 0}, {56, 56});
                auto& image =
                    root.Add<platform::ImageView>(platform::Sprite("Reward"), platform::Rgb(0xFFD54A));
                // Half of the 56-unit side, which turns the square into a disc.
                image.cornerRadius = 28;
                // The chips fly across the screen, so they must not catch taps meant for what lies
                // below.
                image.raycastTarget = false;
                auto& sparkles = root.Add<platform::ParticleEmitter>();
                sparkles.looping = true;
                // At 30 sparkles a second, each living 0.3 to 0.5 seconds, about 9 to 15 are alive
                // at once.
                sparkles.rate = 30;
                sparkles.lifetimeMin = 0.3f;
                sparkles.lifetimeMax = 0.5f;
                sparkles.sizeMin = 0.1f;
                sparkles.sizeMax = 0.2f;
                sparkles.startColor = platform::Rgb(0xFFE082);
                // Keeps the sparkles moving at normal speed while game time is slowed or stopped.
                sparkles.useUnscaledTime = true;
                sparkles.playOnCreate = true;
                auto& flight = root.Add<menu::ParticleTarget>();
                flight.particles = &sparkles;
                flight.speed = 7;
            }};
}

menu::AnimatedNumber& Counter(SceneObject& parent, const char* name, float x, const char* caption,
                              Color color) {
    // The argument x is the box's centre as a fraction of the parent's width. With 0.17, 0.5 and
    // 0.83 the three boxes span 0.03 to 0.31, 0.36 to 0.64 and 0.69 to 0.97, so 0.05 stays free
    // between them.
    SceneObject& box = Widget(parent, name, {x - 0.14f, 0}, {x + 0.14f, 1});
    AddPanel(box, platform::Rgb(0x1B2430, 0.9f), 28);
    SceneObject& value = Widget(box, "Value", {0, 0.35f}, {1, 1});
    auto& label = Text(value, "{0}", 72, color, true);
    SceneObject& captionObject = Widget(box, "Caption", {0, 0}, {1, 0.38f});
    Text(captionObject, caption, 34, kMutedText, true);
    // The component sits on the value object and is given its label, so the returned reference is
    // all that a caller needs to drive the counter.
    auto& number = value.Add<menu::AnimatedNumber>();
    number.animationTime = 1.5f;
    number.numberText = &label;
    return number;
}

platform::ButtonView& DeadButton(SceneObject& parent, const char* name, const char* caption, float x0,
                                 float x1, Color color, std::function<void()> action) {
    SceneObject& object = Widget(parent, name, {x0, 0}, {x1, 1});
    auto& button = AddButton(object, caption, color, 50, std::move(action));
    // The button is created unable to take presses, and the faded caption below shows it. Nothing
    // in this builder turns either back: the buttons go to the UIManager in its deadButtons list.
    button.interactable = false;
    if (auto* label = object.GetInChildren<platform::TextLabel>(true)) label->color = kFadedLabel;
    return button;
}

// The dead screen: its texts with "High Score", the level display with the rank badge and the
// experience bar, the three buttons and the tripled coins' burst.
struct DeadScreen {
    // These pointers own nothing. The scene owns the objects, and the struct only carries their
    // addresses from the builder to AddRunScreens, which passes them on to the two managers.
    SceneObject* texts = nullptr;
    SceneObject* levelUI = nullptr;
    SceneObject* buttons = nullptr;
    std::vector<platform::ButtonView*> deadButtons;
    platform::TextLabel* level = nullptr;
    platform::LayoutRect* levelRect = nullptr;
    platform::LayoutRect* levelContainerRect = nullptr;
    platform::LayoutRect* sliderRect = nullptr;
    platform::SliderView* experienceBar = nullptr;
    platform::TextLabel* experienceText = nullptr;
    platform::TextLabel* percentage = nullptr;
    platform::ImageView* rankBadge = nullptr;
    platform::ParticleEmitter* levelUpParticles = nullptr;
    platform::ParticleEmitter* doubleCoins = nullptr;
};

DeadScreen BuildDeadScreen(SceneObject& root, run::GameManager& gm) {
    SceneObject& dead = Widget(root, "Dead Screen", {0, 0}, {1, 1});
    dead.Add<platform::CanvasGroup>();
    SceneObject& backdrop = Widget(dead, "Backdrop", {0, 0}, {1, 1});
    backdrop.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x0B1016, 0.72f));

    // From 125 % text on, the dead screen takes the room it has: taller title lines, a best
    // score that may wrap, and the three buttons in two rows, RESTART across the top.
    auto* reflow = root.Get<TextReflow>();
    if (!reflow) reflow = &root.Add<TextReflow>();

    SceneObject& texts = Widget(dead, "Game Over Texts", {0, 0}, {1, 1});
    SceneObject& crashed = Widget(texts, "Title", {0, 1}, {1, 1}, {0, -520}, {0, -360});
    // Light enough to read over the dimmed kerbs too, which a larger text size reaches.
    Text(crashed, Tr("CRASHED!"), 110, platform::Rgb(0xFF7070), true);
    SceneObject& best = Widget(texts, "High Score", {0, 1}, {1, 1}, {0, -640}, {0, -530});
    Text(best, TrF("BEST: {0}m", 0), 64, kWhite, true);
    // Below the distance's taller box; the level display moves down to leave two lines for
    // the best score.
    reflow->Add(crashed, {{0, 1}, {1, 1}, {0, -640}, {0, -440}});
    reflow->Add(best, {{0, 1}, {1, 1}, {0, -950}, {0, -650}});
    texts.SetActive(false);

    // Level display: badge and level number in the container, the bar beside it.
    SceneObject& levelUI = Widget(dead, "Level UI", {0.08f, 0.5f}, {0.92f, 0.5f}, {0, 0}, {0, 150});
    SceneObject& levelContainer = Widget(levelUI, "Level Container", {0, 0}, {0.15f, 1});
    SceneObject& badge = Widget(levelContainer, "Rank Badge", {0, 0}, {0.5f, 1}, {4, 10}, {-4, -10});
    auto& badgeImage = badge.Add<platform::ImageView>();
    badgeImage.preserveAspect = true;
    badgeImage.raycastTarget = false;
    badgeImage.color = {1, 1, 1, 0};
    SceneObject& levelNumber = Widget(levelContainer, "Level", {0, 0}, {1, 1});
    AddPanel(levelNumber, platform::Rgb(0x2F80ED), 30);
    auto& levelText = Text(levelNumber, "1", 64, kWhite, true);
    SceneObject& bar = Widget(levelUI, "Experience Bar", {0.15f, 0}, {1, 1}, {16, 30}, {0, -30});
    AddPanel(bar, platform::Rgb(0x1B2430, 0.95f), 40);
    SceneObject& fill = Widget(bar, "Fill", {0, 0}, {0, 1});
    auto& fillImage = fill.Add<platform::ImageView>(platform::Sprite("Panel"), platform::Rgb(0x00C851));
    fillImage.cornerRadius = 40;
    fillImage.raycastTarget = false;
    auto& slider = bar.Add<platform::SliderView>();
    slider.fillRect = fill.Get<platform::LayoutRect>();
    slider.fillImage = &fillImage;
    SceneObject& barText = Widget(bar, "Experience Text", {0, 0}, {1, 1});
    auto& experienceText = Text(barText, "0 / 0", 44, kWhite, true);
    SceneObject& percentage = Widget(levelUI, "Percentage", {0.15f, 0}, {1, 0}, {16, -70}, {0, 0});
    auto& percentageText = Text(percentage, TrValue("{0}%", "0"), 44, kMutedText, true);
    reflow->Add(percentage, {{0.15f, 0}, {1, 0}, {16, -90}, {0, 0}});
    reflow->Add(levelUI, {{0.08f, 0.5f}, {0.92f, 0.5f}, {0, -150}, {0, 0}});
    SceneObject& levelUp = Widget(levelUI, "Level Up Particles", {0.5f, 1}, {0.5f, 1}, {-10, -10}, {10, 10});
    auto& levelUpParticles = look::AddCelebration(levelUp);
    levelUI.SetActive(false);

    SceneObject& deadButtons = Widget(dead, "Dead Buttons", {0.06f, 0}, {0.94f, 0}, {0, 220}, {0, 380});
    run::GameManager* manager = &gm;
    auto& restart = DeadButton(deadButtons, "Restart", Tr("RESTART"), 0, 0.36f, overlay::kConfirm,
                               [manager] { manager->RestartGame(); });
    auto& toMenu = DeadButton(deadButtons, "Menu", Tr("MENU"), 0.4f, 0.68f, overlay::kCancel,
                              [manager] { manager->GoToMenu(); });
    auto& toGarage = DeadButton(deadButtons, "Garage", Tr("GARAGE"), 0.72f, 1.0f, platform::Rgb(0x2F80ED),
                                [manager] { manager->GoToGarage(); });
    reflow->Add(deadButtons, {{0.06f, 0}, {0.94f, 0}, {0, 150}, {0, 474}});
    reflow->Add(*deadButtons.Find("Restart"), {{0, 0.5f}, {1, 1}, {0, 12}, {0, 0}});
    reflow->Add(*deadButtons.Find("Menu"), {{0, 0}, {0.5f, 0.5f}, {0, 0}, {-12, -12}});
    reflow->Add(*deadButtons.Find("Garage"), {{0.5f, 0}, {1, 0.5f}, {12, 0}, {0, -12}});
    deadButtons.SetActive(false);

    SceneObject& tripled =
        Widget(dead, "Double Coins Particles", {0.5f, 0.5f}, {0.5f, 0.5f}, {-10, -10}, {10, 10});
    auto& doubleCoins = look::AddCelebration(tripled);
    doubleCoins.startColor = platform::Rgb(0xFFC107);
    tripled.SetActive(false);
    dead.SetActive(false);

    DeadScreen built;
    built.texts = &texts;
    built.levelUI = &levelUI;
    built.buttons = &deadButtons;
    built.deadButtons = {&restart, &toMenu, &toGarage};
    built.level = &levelText;
    built.levelRect = levelNumber.Get<platform::LayoutRect>();
    built.levelContainerRect = levelContainer.Get<platform::LayoutRect>();
    built.sliderRect = bar.Get<platform::LayoutRect>();
    built.experienceBar = &slider;
    built.experienceText = &experienceText;
    built.percentage = &percentageText;
    built.rankBadge = &badgeImage;
    built.levelUpParticles = &levelUpParticles;
    built.doubleCoins = &doubleCoins;
    return built;
}

// The heads-up display: the distance, the run's coins, the balance and the pause button.
struct Hud {
    platform::TextLabel* distance = nullptr;
    platform::TextLabel* runCoins = nullptr;
    platform::TextLabel* balance = nullptr;
    SceneObject* pauseButton = nullptr;
};

Hud BuildHud(SceneObject& root) {
    SceneObject& hud = Widget(root, "HUD", {0, 0}, {1, 1});
    // Below the two balance boxes, so a five-digit distance never runs into them.
    SceneObject& distance = Widget(hud, "Distance", {0.5f, 1}, {0.5f, 1}, {-360, -380}, {360, -245});
    // TRANSLATORS: the distance driven, in metres, on the run's screen.
    auto& distanceText = Text(distance, TrF("{0}m", 0), 96, kWhite, true);
    // Taller from 125 % text on, downwards: the boxes above stay where the thumb expects them.
    auto* reflow = root.Get<TextReflow>();
    if (!reflow) reflow = &root.Add<TextReflow>();
    reflow->Add(distance, {{0.5f, 1}, {0.5f, 1}, {-360, -430}, {360, -245}});

    SceneObject& runCoinsBox = Widget(hud, "Run Coins Box", {0, 1}, {0, 1}, {40, -210}, {360, -90});
    AddPanel(runCoinsBox, platform::Rgb(0x000000, 0.35f), 30);
    SceneObject& runCoinsIcon = Widget(runCoinsBox, "Icon", {0, 0.5f}, {0, 0.5f}, {20, -40}, {100, 40});
    // White: the sprite set already colours the coin gold.
    runCoinsIcon.Add<platform::ImageView>(platform::Sprite("Coin"), kWhite).raycastTarget = false;
    SceneObject& runCoins = Widget(runCoinsBox, "Run Coins", {0, 0}, {1, 1}, {115, 0}, {-20, 0});
    auto& newCoinText = Text(runCoins, "0", 64, kAccentColor, true, platform::HorizontalAlign::Left);

    SceneObject& balanceBox = Widget(hud, "Balance Box", {1, 1}, {1, 1}, {-540, -210}, {-210, -90});
    AddPanel(balanceBox, platform::Rgb(0x000000, 0.35f), 30);
    SceneObject& balanceIcon = Widget(balanceBox, "Icon", {0, 0.5f}, {0, 0.5f}, {18, -30}, {78, 30});
    balanceIcon.Add<platform::ImageView>(platform::Sprite("Coin"), kWhite).raycastTarget = false;
    SceneObject& balance = Widget(balanceBox, "Balance", {0, 0}, {1, 1}, {80, 0}, {-20, 0});
    auto& oldCoinText = Text(balance, "0", 52, kWhite, true, platform::HorizontalAlign::Right);

    // A finger's 48 dp each way on the narrowest phone (144 units), inside the top eighth that
    // tap steering leaves alone.
    SceneObject& pause = Widget(hud, "Pause Button", {1, 1}, {1, 1}, {-190, -230}, {-40, -80});
    auto& pauseImage =
        pause.Add<platform::ImageView>(platform::Sprite("Pause"), platform::Rgb(0x000000, 0.35f));
    pauseImage.cornerRadius = 30;
    // START pauses a pad's run, and its d-pad steers: the focus never rests here.
    pause.Add<platform::ButtonView>().navigable = false;
    SceneObject& pauseMark = Widget(pause, "Text", {0, 0}, {1, 1});
    // TRANSLATORS: the pause button's mark, two upright bars; keep it as it is.
    Text(pauseMark, Tr("II"), 60, kWhite, true);

    return {&distanceText, &newCoinText, &oldCoinText, &pause};
}

// A missions list inside its scroll view `view`: the rows stack from the top, and a list
// taller than the view (large text) scrolls rather than running over the screens below.
SceneObject& MissionsScrollContent(SceneObject& view, std::string name) {
    // Its mask made with the screen, so opening the list on a run's end allocates nothing.
    view.Add<platform::RectMask>();
    auto& scroll = view.Add<platform::ScrollView>();
    SceneObject& rows =
        Widget(view, std::move(name), {0, 1}, {1, 1}, {0, -(kMissionsListBottom - kMissionsListTop)}, {0, 0});
    rows.Add<RowStack>();
    scroll.content = rows.Get<platform::LayoutRect>();
    return rows;
}

// The mission results: the three reward counters and the list of the new missions. The
// backdrop is opaque, so nothing of the dead screen shows through.
struct Results {
    menu::AnimatedNumber* points = nullptr;
    menu::AnimatedNumber* coins = nullptr;
    menu::AnimatedNumber* experience = nullptr;
    SceneObject* updatedMissions = nullptr;
    SceneObject* flights = nullptr;
};

Results BuildResults(SceneObject& root) {
    SceneObject& results = Widget(root, "Results", {0, 0}, {1, 1});
    SceneObject& resultsBackdrop = Widget(results, "Backdrop", {0, 0}, {1, 1});
    resultsBackdrop.Add<platform::ImageView>(platform::Sprite(), kScreenBackdrop);
    SceneObject& updated = Widget(results, "Updated Missions", {0, 1}, {1, 1}, {0, -kMissionsListBottom},
                                  {0, -kMissionsListTop});
    SceneObject& updatedRows = MissionsScrollContent(updated, "Rows");
    SceneObject& newMissionsCaption = Widget(results, "New Missions Caption", {0, 1}, {1, 1},
                                             {0, -kMissionsTitleBottom}, {0, -kMissionsTitleTop});
    // At large text the new missions start where the pause screen's list does and scroll down
    // to the reward counters.
    auto* reflow = root.Get<TextReflow>();
    if (!reflow) reflow = &root.Add<TextReflow>();
    reflow->Add(newMissionsCaption,
                {{0, 1}, {1, 1}, {0, -kLargeMissionsTitleBottom}, {0, -kLargeMissionsTitleTop}});
    reflow->Add(updated, {{0, 1}, {1, 1}, {0, -kLargeResultsListBottom}, {0, -kLargeMissionsListTop}});
    Text(newMissionsCaption, Tr("NEW MISSIONS"), 64, kAccentColor, true);
    SceneObject& hint = Widget(results, "Tap Hint", {0, 0}, {1, 0}, {0, 200}, {0, 300});
    Text(hint, Tr("TAP TO CONTINUE"), 48, kMutedText, true);
    results.SetActive(false);

    Results built;
    built.updatedMissions = &updatedRows;
    return built;
}

// The reward particles fly in a layer of their own over the mission rows, and the counters
// they fly to lie over that layer: a particle lands under the digits, which stay readable.
void BuildRewardCounters(SceneObject& root, Results& results) {
    results.flights = &Widget(root, "Reward Flights", {0, 0}, {1, 1});
    SceneObject& rewards = Widget(root, "Reward Counters", {0.05f, 0}, {0.95f, 0}, {0, 480}, {0, 700});
    results.points = &Counter(rewards, "Points Reward", 0.17f, Tr("MISSION POINTS"), platform::Rgb(0xB388FF));
    results.coins = &Counter(rewards, "Coins Reward", 0.5f, Tr("COINS"), kAccentColor);
    results.experience = &Counter(rewards, "Exp Reward", 0.83f, Tr("EXPERIENCE"), platform::Rgb(0x69F0AE));
    // At large text the counters grow upwards, their captions two lines high under the digits.
    auto* reflow = root.Get<TextReflow>();
    if (!reflow) reflow = &root.Add<TextReflow>();
    reflow->Add(rewards, {{0.05f, 0}, {0.95f, 0}, {0, 480}, {0, 800}});
    for (const char* name : {"Points Reward", "Coins Reward", "Exp Reward"}) {
        SceneObject* box = rewards.Find(name);
        if (!box) continue;
        if (SceneObject* value = box->Find("Value")) reflow->Add(*value, {{0, 0}, {1, 1}, {0, 150}, {0, 0}});
        if (SceneObject* caption = box->Find("Caption"))
            reflow->Add(*caption, {{0, 0}, {1, 0}, {8, 6}, {-8, 150}});
    }
    rewards.SetActive(false);
}

// The missions list shared by the pause screen and the mission results; returns the object
// named "Missions List".
SceneObject& BuildMissionsPanel(SceneObject& root) {
    SceneObject& missionsPanel = Widget(root, "Missions Panel", {0, 0}, {1, 1});
    SceneObject& missionsTitle =
        Widget(missionsPanel, "Title", {0, 1}, {1, 1}, {0, -kMissionsTitleBottom}, {0, -kMissionsTitleTop});
    Text(missionsTitle, Tr("MISSIONS"), 64, kAccentColor, true);
    SceneObject& view = Widget(missionsPanel, "Missions Scroll", {0, 1}, {1, 1}, {0, -kMissionsListBottom},
                               {0, -kMissionsListTop});
    SceneObject& missionsList = MissionsScrollContent(view, "Missions List");
    // The pause screen's panel grows at large text: the list starts higher and scrolls in what
    // the panel leaves.
    auto* reflow = root.Get<TextReflow>();
    if (!reflow) reflow = &root.Add<TextReflow>();
    reflow->Add(missionsTitle,
                {{0, 1}, {1, 1}, {0, -kLargeMissionsTitleBottom}, {0, -kLargeMissionsTitleTop}});
    reflow->Add(view, {{0, 1}, {1, 1}, {0, -kLargeMissionsListBottom}, {0, -kLargeMissionsListTop}});
    missionsPanel.SetActive(false);

    return missionsList;
}

// The rank-up screen: the old and the new badge, the shine, the rank caption, the unlocks and
// the button that closes it.
struct RankUpScreen {
    SceneObject* screen = nullptr;
    SceneObject* shine = nullptr;
    platform::ImageView* oldBadge = nullptr;
    platform::ImageView* newBadge = nullptr;
    platform::TextLabel* currentRank = nullptr;
    platform::TextLabel* unlocks = nullptr;
    platform::ButtonView* next = nullptr;
};

RankUpScreen BuildRankUp(SceneObject& root) {
    SceneObject& rankUp = Widget(root, "Rank Up", {0, 0}, {1, 1});
    SceneObject& rankBackdrop = Widget(rankUp, "Backdrop", {0, 0}, {1, 1});
    rankBackdrop.Add<platform::ImageView>(platform::Sprite(), kScreenBackdrop);
    SceneObject& rankTitle = Widget(rankUp, "Title", {0, 1}, {1, 1}, {0, -380}, {0, -250});
    Text(rankTitle, Tr("RANK UP!"), 110, kAccentColor, true);
    SceneObject& shine = Widget(rankUp, "Shine", {0.5f, 0.5f}, {0.5f, 0.5f}, {-330, -130}, {330, 530});
    shine.Add<platform::ImageView>(platform::Sprite("Shine"), platform::Rgb(0xFFF59D, 0.6f)).raycastTarget =
        false;
    shine.SetActive(false);
    SceneObject& oldBadge = Widget(rankUp, "Old Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {-420, 150}, {-220, 350});
    auto& oldBadgeImage = oldBadge.Add<platform::ImageView>();
    oldBadgeImage.preserveAspect = true;
    SceneObject& newBadge = Widget(rankUp, "New Badge", {0.5f, 0.5f}, {0.5f, 0.5f}, {-200, 0}, {200, 400});
    auto& newBadgeImage = newBadge.Add<platform::ImageView>();
    newBadgeImage.preserveAspect = true;
    SceneObject& rankCaption = Widget(rankUp, "Current Rank", {0, 0.5f}, {1, 0.5f}, {0, -140}, {0, -20});
    auto& currentRank = Text(rankCaption, TrF("RANK {0}", 1), 84, kWhite, true);
    SceneObject& unlocks = Widget(rankUp, "Unlocks", {0.08f, 0.5f}, {0.92f, 0.5f}, {0, -520}, {0, -170});
    auto& unlocksText = Text(unlocks, "", 46, kWhite);
    // From 125 % text on: a taller title and rank line, the unlocks moved down to make room.
    auto* reflow = root.Get<TextReflow>();
    if (!reflow) reflow = &root.Add<TextReflow>();
    reflow->Add(rankTitle, {{0, 1}, {1, 1}, {0, -440}, {0, -230}});
    reflow->Add(rankCaption, {{0, 0.5f}, {1, 0.5f}, {0, -180}, {0, -10}});
    reflow->Add(unlocks, {{0.08f, 0.5f}, {0.92f, 0.5f}, {0, -590}, {0, -190}});
    SceneObject& next = Widget(rankUp, "Next Button", {0.25f, 0}, {0.75f, 0}, {0, 200}, {0, 350});
    auto& nextButton = AddButton(next, Tr("CONTINUE"), overlay::kConfirm);
    rankUp.SetActive(false);

    return {&rankUp, &shine, &oldBadgeImage, &newBadgeImage, &currentRank, &unlocksText, &nextButton};
}

}  // namespace

std::shared_ptr<const platform::ControllerDefinition> RunScreensAnimation() {
    const float death = kDeathScreenSeconds;
    return anim::Controller("Run Screens")
        .Bool("Paused", false)
        .State("Run", anim::Clip()
                          .Active("Pause Screen", {{0, false}})
                          .Active("Missions Panel", {{0, false}})
                          .Active("Dead Screen", {{0, false}})
                          .Active("Results", {{0, false}})
                          .Active("Reward Counters", {{0, false}}))
        .State("Paused",
               anim::Clip().Active("Pause Screen", {{0, true}}).Active("Missions Panel", {{0, true}}))
        .State("Tutorial", anim::Clip().Length(0.5f))
        .State("Dead", anim::Clip()
                           .Length(death)
                           .Active("Pause Screen", {{0, false}})
                           .Active("Missions Panel", {{0, false}})
                           .Active("Dead Screen", {{0, true}})
                           .Alpha("Dead Screen", {{0, 0.0f}, {death, 1.0f}})
                           .Event(death, "EnableDeadUI"))
        .State("Quests Completed", anim::Clip()
                                       .Active("Results", {{0, true}})
                                       .Active("Reward Counters", {{0, true}})
                                       .Active("Missions Panel", {{0, true}})
                                       .Active("Results/Updated Missions", {{0, false}})
                                       .Active("Results/Tap Hint", {{0, false}})
                                       .Active("Results/New Missions Caption", {{0, false}})
                                       .Event(0, "ShowCompletedMissions"))
        .State("Updated Quests", anim::Clip()
                                     .Active("Results", {{0, true}})
                                     .Active("Reward Counters", {{0, true}})
                                     .Active("Missions Panel", {{0, false}})
                                     .Active("Results/Updated Missions", {{0, true}})
                                     .Active("Results/Tap Hint", {{0, true}})
                                     .Active("Results/New Missions Caption", {{0, true}}))
        .State("Dead UI", anim::Clip()
                              .Active("Results", {{0, false}})
                              .Active("Reward Counters", {{0, false}})
                              .Active("Missions Panel", {{0, false}})
                              .Active("Dead Screen", {{0, true}})
                              .Alpha("Dead Screen", {{0, 1.0f}})
                              .Event(0, "DeadScreenShown"))
        .State("Rank Up",
               anim::Clip()
                   .Length(kRankUpInfo)
                   .Active("Rank Up/Unlocks", {{0, false}})
                   .Active("Rank Up/Next Button", {{0, false}})
                   .Scale("Rank Up/Old Badge", {{0, {1, 1, 1}}, {kRankUpShine, {0.6f, 0.6f, 1}}})
                   .Scale("Rank Up/New Badge",
                          {{0, {0, 0, 1}}, {kRankUpShine, {1.25f, 1.25f, 1}}, {kRankUpInfo, {1, 1, 1}}})
                   .Event(kRankUpIncoming, "IncomingNewRank")
                   .Event(kRankUpShine, "ShowRankUpShining")
                   .Event(kRankUpInfo, "ShowCurrentResetInfo"))
        .State("Rank Info", anim::Clip()
                                .Active("Rank Up/Unlocks", {{0, true}})
                                .Active("Rank Up/Next Button", {{0, true}})
                                .Scale("Rank Up/New Badge", {{0, {1, 1, 1}}}))
        .AnyState("Dead")
        .OnTrigger("Death")
        .Duration(0)
        .AnyState("Dead UI")
        .OnTrigger("Show Dead UI")
        .Duration(0)
        .AnyState("Rank Up")
        .OnTrigger("Rank Up")
        .Duration(0)
        .Transition("Dead", "Quests Completed")
        .OnTrigger("Quests Completed")
        .Duration(0)
        .Transition("Quests Completed", "Updated Quests")
        .OnTrigger("Updated Quests")
        .Duration(0)
        .Transition("Rank Up", "Rank Info")
        .OnTrigger("Rank Info")
        .Duration(0)
        .Transition("Run", "Paused")
        .WhenBool("Paused", true)
        .Duration(0)
        .Transition("Paused", "Run")
        .WhenBool("Paused", false)
        .Duration(0)
        .Transition("Run", "Tutorial")
        .OnTrigger("Tutorial")
        .Duration(0)
        .Transition("Tutorial", "Run")
        .ExitTime(1)
        .Duration(0)
        .Entry("Run")
        .Build();
}

RunScreens AddRunScreens(platform::World& world, run::GameManager& gm) {
    RunScreens built;
    menu::Fader& fader = AddFader(world);
    // The result note goes below the dead screen's buttons, clear of the coin burst at the top
    // and of the mission rewards flying to their counters.
    AddAdPanel(world, 60);

    SceneObject& root = world.CreateObject("Run Screens");
    auto& canvas = root.Add<platform::Canvas>();
    canvas.sortOrder = kRunScreensSortOrder;
    canvas.sprites = RunSprites();
    built.root = &root;

    // Later children draw over earlier ones: the dead screen dims the road, the heads-up
    // display's counters stay bright above it for the tally, and the missions list sits over
    // the backdrops of the results and of the pause screen.
    const DeadScreen dead = BuildDeadScreen(root, gm);
    // The leaderboard's word on this run (it will not rank, it is kept for later), under the
    // best distance; a line said before the run began is not this run's.
    if (const auto* client = online::Client(world); client && root.Find("Dead Screen")) {
        SceneObject& notice =
            Widget(*root.Find("Dead Screen"), "Online Notice", {0, 1}, {1, 1}, {40, -730}, {-40, -655});
        auto& shown = notice.Add<online::ClientNotice>();
        shown.text = &Text(notice, "", 40, platform::Rgb(0xFFB74D), true);
        shown.shownSerial = client->lineSerial();
        shown.seconds = 3600;
        // From 125 % text on the best score and the level display take that room: the line goes
        // above the buttons instead, in the space their two rows leave.
        if (auto* reflow = root.Get<TextReflow>())
            reflow->Add(notice, {{0, 0}, {1, 0}, {40, 500}, {-40, 590}});
    }
    const Hud hud = BuildHud(root);
    built.pauseButton = hud.pauseButton->Get<platform::ButtonView>();
    Results results = BuildResults(root);

    SceneObject& pauseScreen = Widget(root, "Pause Screen", {0, 0}, {1, 1});
    pauseScreen.SetActive(false);
    built.pauseScreen = &pauseScreen;

    SceneObject& missionsList = BuildMissionsPanel(root);
    BuildRewardCounters(root, results);
    const RankUpScreen rankUp = BuildRankUp(root);

    SceneObject& tutorial = Widget(root, "Tutorial", {0, 0}, {1, 1});
    tutorial.SetActive(false);
    built.tutorial = &tutorial;

    menu::SmallAlert& alert = AddSmallAlert(root, Tr("OK"), Tr("NO, THANKS"));

    // --- The screens' controller ------------------------------------------------------------
    auto& animator = root.Add<platform::AnimationController>(RunScreensAnimation());
    animator.useRealTime = true;
    animator.keepStateWhenInactive = true;
    auto& ui = root.Add<run::UIManager>();
    ui.pauseButton = hud.pauseButton;
    for (const char* name : {"Run Coins Box", "Balance Box", "Pause Button"})
        if (SceneObject* box = root.Find("HUD") ? root.Find("HUD")->Find(name) : nullptr)
            ui.handedHud.push_back(box->Get<platform::LayoutRect>());
    ui.missionsContainer = &missionsList;
    ui.updatedMissionsContainer = results.updatedMissions;
    ui.missionRowTemplate = MissionRowTemplate();
    ui.gameOverTexts = dead.texts;
    ui.levelUI = dead.levelUI;
    ui.deadButtons = dead.deadButtons;
    ui.smallAlert = &alert;
    ui.particleComplete = RewardParticle();
    ui.rewardFlights = results.flights;
    ui.missionsCoinsReward = results.coins;
    ui.missionsExpReward = results.experience;
    ui.missionsPointsReward = results.points;
    ui.rankUp = rankUp.screen;
    ui.newRankUp = rankUp.newBadge;
    ui.oldRankUp = rankUp.oldBadge;
    ui.currentRank = rankUp.currentRank;
    ui.rankUpNextButton = rankUp.next;
    ui.rankUpUnlocks = rankUp.unlocks;
    ui.deadButtonsGO = dead.buttons;
    ui.tutorial = &tutorial;
    ui.rankUpShine = rankUp.shine;
    ui.animator = &animator;
    ui.gameManager = &gm;
    ui.levelUpParticles = dead.levelUpParticles;
    built.uiManager = &ui;

    run::UIManager* u = &ui;
    // On the run screens the alert's cancel closes it at once, so the dead screen goes on.
    if (auto* cancel = alert.object().FindInDescendants("Cancel"))
        if (auto* cancelButton = cancel->Get<platform::ButtonView>())
            cancelButton->AddContentListener([u] { u->CloseSmallAlert(); });
    animator.BindEvent("EnableDeadUI", [u] { u->StartRoutine(u->EnableDeadUI()); });
    animator.BindEvent("ShowCompletedMissions", [u] { u->StartRoutine(u->ShowCompletedMissions()); });
    animator.BindEvent("DeadScreenShown", [u] { u->DeadScreenShown(); });
    animator.BindEvent("IncomingNewRank", [u] { u->IncomingNewRank(); });
    animator.BindEvent("ShowRankUpShining", [u] { u->ShowRankUpShining(); });
    animator.BindEvent("ShowCurrentResetInfo", [u] { u->ShowCurrentResetInfo(); });

    gm.distanceText = hud.distance;
    gm.oldCoinText = hud.balance;
    gm.newCoinText = hud.runCoins;
    gm.level = dead.level;
    gm.levelRect = dead.levelRect;
    gm.levelContainerRect = dead.levelContainerRect;
    gm.sliderRect = dead.sliderRect;
    gm.experienceBar = dead.experienceBar;
    gm.experienceBarText = dead.experienceText;
    gm.percentageComplete = dead.percentage;
    gm.resetLevel = dead.rankBadge;
    gm.fader = &fader;
    gm.uiManager = &ui;
    gm.doubleCoinsParticles = dead.doubleCoins;
    return built;
}

}  // namespace lr::content
