#include "content/MenuScene.h"

#include "content/FaderContent.h"
#include "content/GlobalContent.h"
#include "content/LanguageContent.h"
#include "content/MenuContent.h"
#include "content/RecordsContent.h"
#include "content/Scenes.h"
#include "content/SettingsContent.h"
#include "history/RecordsScreen.h"
#include "menu/Fader.h"
#include "menu/MenuManager.h"
#include "menu/OpenHyperlinks.h"
#include "menu/SettingsScreen.h"
#include "online/BoardView.h"
#include "online/LeaderboardClient.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/Camera.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

// Follows from the panel further down: it is 980 wide and its scroll view is inset by 40 on both
// sides, which leaves 900. Change them together, or the measured text height no longer fits.
constexpr float kPolicyWidth = 900;  // text width inside the panel's scroll view
// Used both for measuring the text and for the label that shows it, so that the two wrap alike.
constexpr float kPolicyFontSize = 46;

// A menu element: a container faded in as the menu starts and out as it leaves.
platform::SceneObject& AddElement(platform::SceneObject& canvas, std::string name, glm::vec2 anchorMin,
                                  glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax) {
    auto& element = AddWidget(canvas, std::move(name), anchorMin, anchorMax, offsetMin, offsetMax);
    // Transparent from the outset, so the element is not shown before its controller starts to
    // drive the alpha.
    element.Add<platform::CanvasGroup>().alpha = 0;
    element.Add<platform::AnimationController>(MenuElementFade());
    return element;
}

// Height the policy text needs at the panel's width, so that the scroll view's content is
// exactly as tall as what it shows.
float PolicyTextHeight() {
    // Has to describe the text as the policy label draws it; a size or weight changed on one side
    // alone would cut the text off or leave blank space below it.
    platform::TextStyle style;
    style.fontSize = kPolicyFontSize;
    style.wrap = true;
    platform::TextLayout layout;
    // The height limit is far beyond any real result, so just the width shapes the lines. The
    // sprite set is the one the menu canvas uses.
    LayoutRichText(platform::ParseRichText(PrivacyPolicyText()), style, {kPolicyWidth, 100000.0f},
                   FrontEndSprites().get(), layout);
    return layout.bounds.height();
}

}  // namespace

std::string PrivacyPolicyText() {
    // Each paragraph is one text for the translators; the links are filled in, never translated.
    constexpr const char* kPolicyLink =
        "<link=\"https://lanerush.example.com/privacy\"><color=#4FC3F7>lanerush.example.com/privacy</color></"
        "link>";
    constexpr const char* kVideoLink =
        "<link=\"https://ads.example.com/privacy\"><color=#4FC3F7>ads.example.com/privacy</color></link>";
    constexpr const char* kContactLink =
        "<link=\"https://lanerush.example.com/contact\"><color=#4FC3F7>lanerush.example.com/contact</color></"
        "link>";
    return fmt::format(
        "<b>{}</b>\n\n{}\n\n{}\n\n{}\n\n{}\n\n{}\n\n{}", Tr("Privacy Policy"),
        Tr("Lane Rush keeps your progress (coins, sapphires, level, missions, upgrades and cars) in a "
           "profile file "
           "on this device only. Nothing of it is sent anywhere."),
        Tr("Leaderboard. Only when you set a leaderboard server (the game has none of its own) does it send "
           "that server, for each RANKED run: an anonymous player id the server makes up (with a secret that "
           "proves it is yours, kept in your profile), the name you choose or the one it gives you, and the "
           "run's replay (the day, your taps and swipes, the run's result). No e-mail, no device identifier, "
           "nothing else."),
        Tr("Videos offered in the game come from a video service. When you choose to watch one, that service "
           "may "
           "use an advertising identifier of this device to choose and count the videos it shows. You can "
           "reset or "
           "limit that identifier in your device's settings."),
        Tr("The game does not ask for your name, your contacts or your location, and it is not meant for "
           "collecting data about children."),
        // TRANSLATORS: {0} and {1} are links to two web pages; keep both, in the order your sentence needs.
        fmt::format(
            fmt::runtime(Tr("Read the full policy at {0}, and the video service's own policy at {1}.")),
            kPolicyLink, kVideoLink),
        // TRANSLATORS: {0} is a link to the contact page.
        fmt::format(fmt::runtime(Tr("Questions? Write to us through {0}.")), kContactLink));
}

void BuildMenuScene(platform::World& world) {
    AddLoader(world);
    menu::Fader& fader = AddFader(world);

    world.BeginCreateBatch();

    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.transform.localPosition = {0, 4, -10};
    cameraObject.transform.SetLocalEulerAngles({12, 0, 0});
    cameraObject.Add<platform::Camera>().main = true;

    auto& canvas = AddScreenCanvas(world, "Menu Canvas");
    auto& background = AddWidget(canvas, "Background", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    background.Add<platform::ImageView>(platform::Sprite(), kScreenBackground).raycastTarget = false;

    auto& manager = world.CreateObject("MenuManager").Add<menu::MenuManager>();
    manager.fader = &fader;
    manager.missionRowTemplate = MissionRowTemplate();

    // From 125 % text the menu takes roomier places: the title grows down from under the corner
    // buttons, the four small buttons stack two by two, and the missions list scrolls in what is
    // left between them.
    auto& reflow = canvas.Add<TextReflow>();

    // Title.
    auto& title = AddElement(canvas, "Title", {0, 1}, {1, 1}, {40, -480}, {-40, -140});
    // The name wraps to two lines at large text, over a subtitle of its own fixed height.
    reflow.Add(title, {{0, 1}, {1, 1}, {40, -810}, {-40, -175}});
    auto& titleText = AddWidget(title, "Text", {0, 0.35f}, {1, 1}, {0, 0}, {0, 0});
    reflow.Add(titleText, {{0, 0}, {1, 1}, {0, 110}, {0, 0}});
    // TRANSLATORS: the game's name on the title screen; keep it, or write it in your script.
    AddLabel(titleText, Tr("LANE RUSH"),
             {150, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    auto& subtitle = AddWidget(title, "Subtitle", {0, 0}, {1, 0.35f}, {0, 0}, {0, 0});
    reflow.Add(subtitle, {{0, 0}, {1, 0}, {0, 0}, {0, 110}});
    AddLabel(subtitle, Tr("Dodge. Collect. Survive."), {52, kMutedText});

    // The three missions, in a scroll view: at 100 % they fit it and it stands still.
    auto& missions = AddElement(canvas, "Missions", {0.5f, 1}, {0.5f, 1}, {-520, -1280}, {520, -540});
    reflow.Add(missions, {{0.5f, 1}, {0.5f, 1}, {-520, -1130}, {520, -815}});
    auto& header = AddWidget(missions, "Header", {0, 1}, {1, 1}, {0, -80}, {0, 0});
    reflow.Add(header, {{0, 1}, {1, 1}, {0, -110}, {0, 0}});
    AddLabel(header, Tr("MISSIONS"),
             {56, platform::Color{1.0f}, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle,
              true});
    auto& missionsScroll = AddWidget(missions, "Missions Scroll", {0, 0}, {1, 1}, {0, 0}, {0, -100});
    reflow.Add(missionsScroll, {{0, 0}, {1, 1}, {0, 0}, {0, -120}});
    auto& missionsView = missionsScroll.Add<platform::ScrollView>();
    auto& container = AddWidget(missionsScroll, "Missions Container", {0, 1}, {1, 1}, {0, -640}, {0, 0});
    container.Add<RowStack>().spacing = 30;
    missionsView.content = container.Get<platform::LayoutRect>();
    manager.missionsContainer = &container;

    // Start, garage, privacy. The row under START is wider than START: four buttons share it.
    auto& buttons = AddElement(canvas, "Buttons", {0.5f, 0}, {0.5f, 0}, {-500, 245}, {500, 635});
    reflow.Add(buttons, {{0.5f, 0}, {0.5f, 0}, {-500, 245}, {500, 790}});
    auto* m = &manager;
    auto& start = AddWidget(buttons, "Start Button", {0, 1}, {1, 1}, {100, -190}, {-100, 0});
    AddButton(start, Tr("START"), platform::Rgb(0x00843D), 84, [m] { m->StartGame(); });
    auto& garage = AddWidget(buttons, "Garage Button", {0, 0}, {0.25f, 0}, {0, 0}, {-12, 150});
    reflow.Add(garage, {{0, 0}, {0.5f, 0}, {0, 174}, {-12, 324}});
    AddButton(garage, Tr("GARAGE"), kButtonColor, 40, [m] { m->GoToGarage(); });
    // The day's road with its best so far on the button, the same road ranked (the stock car),
    // and the records panel (built over everything else below).
    auto* c = &canvas;
    auto& dailyObject = AddWidget(buttons, "Daily Button", {0.25f, 0}, {0.5f, 0}, {12, 0}, {-12, 150});
    reflow.Add(dailyObject, {{0.5f, 0}, {1, 0}, {12, 174}, {0, 324}});
    auto& daily = AddButton(dailyObject, Tr("DAILY"), platform::Rgb(0x9A4E00), 34, [m, c] {
        if (auto* records = c->Get<history::RecordsScreen>()) records->ArmDaily();
        m->StartGame();
    });
    auto& ranked = AddWidget(buttons, "Ranked Button", {0.5f, 0}, {0.75f, 0}, {12, 0}, {-12, 150});
    reflow.Add(ranked, {{0, 0}, {0.5f, 0}, {0, 0}, {-12, 150}});
    AddButton(ranked, Tr("RANKED"), platform::Rgb(0xC62828), 36, [m, c] {
        if (auto* records = c->Get<history::RecordsScreen>()) records->ArmRanked();
        m->StartGame();
    });
    auto& recordsButton = AddWidget(buttons, "Records Button", {0.75f, 0}, {1, 0}, {12, 0}, {0, 150});
    reflow.Add(recordsButton, {{0.5f, 0}, {1, 0}, {12, 0}, {0, 150}});
    AddButton(recordsButton, Tr("RECORDS"), kButtonColor, 36, [c] {
        if (auto* records = c->Get<history::RecordsScreen>()) records->Open();
    });

    auto& privacyButton = AddPlaced(canvas, "Privacy Button", {0, 0}, {210, 140}, {340, 150});
    reflow.Add(privacyButton, {{0, 0}, {0, 0}, {40, 65}, {560, 215}});
    AddButton(privacyButton, Tr("Privacy Policy"), platform::Rgb(0x455A64), 36,
              [m] { m->OpenPrivacyPolicy(); });

    // The LANGUAGE screen, opened from the top corner: a player who cannot read the menu finds
    // it where every phone game keeps its globe. A finger's 48 dp high (144 units).
    platform::SceneObject& languageScreen = AddLanguageScreen(canvas, true);
    platform::SceneObject* languages = &languageScreen;
    auto& languageButton = AddPlaced(canvas, "Language Button", {1, 1}, {-200, -95}, {360, 150});
    reflow.Add(languageButton, {{1, 1}, {1, 1}, {-540, -170}, {-20, -20}});
    AddButton(languageButton, Tr("LANGUAGE"), platform::Rgb(0x455A64), 40,
              [languages] { OpenLanguageScreen(*languages); });

    auto& versionObject = AddPlaced(canvas, "Version", {1, 0}, {-160, 135}, {260, 70});
    manager.version = &AddLabel(versionObject, "", {38, kMutedText, platform::HorizontalAlign::Right});
    // The leaderboard's one short line (a run sent, a server out of reach), when there is one.
    if (online::Client(world)) {
        auto& notice = AddPlaced(canvas, "Online Notice", {0.5f, 0}, {0, 205}, {1040, 46});
        notice.Add<online::ClientNotice>().text = &AddLabel(notice, "", {32, platform::Rgb(0xFFB74D)});
    }
    auto& creditObject = AddPlaced(canvas, "Credit", {0.5f, 0}, {0, 40}, {1000, 60});
    reflow.Add(creditObject, {{0.5f, 0}, {0.5f, 0}, {-500, 0}, {500, 80}});
    manager.dev = &AddLabel(creditObject, "", {34, kMutedText});

    manager.menuElements = {&title, &missions, &buttons};

    // SETTINGS in the top left corner (LANGUAGE has the right), clear of the title; its panel (below) over
    // the whole menu.
    auto& settingsButton = AddPlaced(canvas, "Settings Button", {0, 1}, {100, -95}, {150, 150});
    AddButton(settingsButton, "", kButtonColor, 36, [c] {
        if (auto* settings = c->Get<menu::SettingsScreen>()) settings->Open();
    });
    auto& gear = AddWidget(settingsButton, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {-50, -50}, {50, 50});
    auto& gearImage = gear.Add<platform::ImageView>(platform::Sprite("Settings"), platform::Color{1.0f});
    gearImage.preserveAspect = true;
    gearImage.raycastTarget = false;

    auto& records = AddRecordsPanel(canvas, [m] { m->StartGame(); });
    if (auto* caption = daily.object().Find("Text"))
        records.dailyButtonText = caption->Get<platform::TextLabel>();
    AddSettingsPanel(canvas, &languageScreen);

    // The privacy-policy panel, over everything else of the menu.
    auto& alert = AddWidget(canvas, "Privacy Policy", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    alert.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x000000, 0.7f));  // takes stray taps
    auto& panel = AddWidget(alert, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {-490, -680}, {490, 680});
    AddPanel(panel, kPanelColor, 40);
    auto& scrollObject = AddWidget(panel, "Scroll View", {0, 0}, {1, 1}, {40, 200}, {-40, -40});
    auto& scroll = scrollObject.Add<platform::ScrollView>();
    auto& content = AddWidget(scrollObject, "Content", {0, 1}, {1, 1}, {0, -PolicyTextHeight()}, {0, 0});
    scroll.content = content.Get<platform::LayoutRect>();
    auto& policyObject = AddWidget(content, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& policy = AddLabel(policyObject, PrivacyPolicyText(),
                            {kPolicyFontSize, platform::Color{1.0f}, platform::HorizontalAlign::Left,
                             platform::VerticalAlign::Top});
    policy.raycastTarget = true;
    policyObject.Add<menu::OpenHyperlinks>().linkLabel = &policy;
    AddButton(AddWidget(panel, "Close Button", {0.5f, 0}, {0.5f, 0}, {-250, 35}, {250, 185}), Tr("CLOSE"),
              kButtonColor, 56, [m] { m->ClosePrivacyPolicy(); })
        .goesBack = true;
    alert.SetActive(false);
    manager.alert = &alert;
    manager.scrollRect = &scroll;

    world.EndCreateBatch();
}

}  // namespace lr::content
