#include "content/PauseContent.h"

#include <functional>
#include <glm/vec3.hpp>
#include <string>

#include "audio/PlayerSettings.h"
#include "content/AlertContent.h"
#include "content/LanguageContent.h"
#include "content/MenuContent.h"
#include "content/SettingsContent.h"
#include "content/TutorialContent.h"
#include "menu/FPSDisplay.h"
#include "menu/SettingsScreen.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/GameManager.h"
#include "run/UIManager.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

namespace anim = platform::anim;
using platform::SceneObject;

const platform::Color kSwitchColor = platform::Rgb(0x263445, 0.95f);
const platform::Color kSettingOn = platform::Rgb(0xFFFFFF);
const platform::Color kSettingOff = platform::Rgb(0xFF5252, 0.45f);

// Plays from its start each time the pause screen is activated.
std::shared_ptr<const platform::ControllerDefinition> PauseEntrance() {
    // The clip's length and its last key share this value, so the slide from 420 units below ends
    // exactly with the state. The path "Controls" must match the child's name in FillPauseScreen.
    const float t = kPauseSlideSeconds;
    return anim::Controller("Pause Screen")
        .State("Enter", anim::Clip().Length(t).Position("Controls", {{0, {0, -420, 0}}, {t, {0, 0, 0}}}))
        .Entry("Enter")
        .Build();
}

// A switch: a square button with the setting's icon over its caption.
platform::ImageView& AddSwitch(TextReflow& reflow, SceneObject& row, std::string name, float from, float to,
                               const char* icon, std::string caption, platform::TextLabel** captionOut,
                               std::function<void()> action) {
    SceneObject& object = AddWidget(row, std::move(name), {from, 0}, {to, 1}, {12, 0}, {-12, 0});
    AddButton(object, std::move(caption), kSwitchColor, 34, std::move(action));
    // The caption goes under the icon rather than over the button's centre, on one line.
    SceneObject* text = object.Find("Text");
    text->Get<platform::LayoutRect>()->SetAnchors({0, 0}, {1, 0.3f});
    auto* label = text->Get<platform::TextLabel>();
    label->wrap = false;
    if (captionOut) *captionOut = label;

    SceneObject& iconObject = AddWidget(object, "Icon", {0.5f, 0.64f}, {0.5f, 0.64f}, {-60, -60}, {60, 60});
    // At large text the four switches stand two by two, each twice as wide and a little lower,
    // the caption a line of the larger size high and the icon over it.
    const int index = static_cast<int>(from * 4 + 0.5f);
    const float column = (index % 2) * 0.5f;
    const float bottom = index < 2 ? 0.5f : 0.0f;
    reflow.Add(object, {{column, bottom}, {column + 0.5f, bottom + 0.5f}, {12, 12}, {-12, -12}});
    reflow.Add(*text, {{0, 0}, {1, 0}, {12, 6}, {-12, 78}});
    reflow.Add(iconObject, {{0.5f, 1}, {0.5f, 1}, {-50, -112}, {50, -12}});
    auto& image = iconObject.Add<platform::ImageView>(platform::Sprite(icon), kSettingOn);
    image.preserveAspect = true;
    image.raycastTarget = false;
    return image;
}

}  // namespace

void FillPauseScreen(SceneObject& pauseScreen, run::GameManager& game) {
    // The road dims behind the pause screen (and the missions panel drawn over it).
    SceneObject& backdrop = AddWidget(pauseScreen, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    backdrop.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x0B1016, 0.75f));
    // Below the run screens' missions panel, which takes the middle of the screen.
    SceneObject& controls = AddWidget(pauseScreen, "Controls", {0.5f, 0}, {0.5f, 0}, {-480, 90}, {480, 720});
    // From 125 % text the panel grows up to where the missions list then ends (it scrolls):
    // the switches stand two by two and RESUME takes a row of its own.
    SceneObject* screens = pauseScreen.parent();
    auto* reflowOwner = screens ? screens : &pauseScreen;
    auto* found = reflowOwner->Get<TextReflow>();
    TextReflow& reflow = found ? *found : reflowOwner->Add<TextReflow>();
    reflow.Add(controls, {{0.5f, 0}, {0.5f, 0}, {-480, 40}, {480, 1050}});
    AddPanel(controls, kPanelColor, 40);
    SceneObject& title = AddWidget(controls, "Title", {0, 1}, {1, 1}, {30, -120}, {-30, -20});
    reflow.Add(title, {{0, 1}, {1, 1}, {30, -170}, {-30, -20}});
    AddLabel(title, Tr("PAUSED"),
             {84, platform::Color{1.0f}, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle,
              true});
    SceneObject& row = AddWidget(controls, "Settings", {0, 1}, {1, 1}, {24, -380}, {-24, -130});
    reflow.Add(row, {{0, 1}, {1, 1}, {24, -634}, {-24, -180}});
    run::GameManager* g = &game;
    game.musicUIImage =
        &AddSwitch(reflow, row, "Music", 0, 0.25f, "Music", Tr("MUSIC"), nullptr, [g] { g->ToggleMusic(); });
    game.soundsUIImage = &AddSwitch(reflow, row, "Sounds", 0.25f, 0.5f, "Sound", Tr("SOUND"), nullptr,
                                    [g] { g->ToggleSounds(); });
    game.vibrateUIImage = &AddSwitch(reflow, row, "Vibration", 0.5f, 0.75f, "Vibrate", Tr("VIBRATE"), nullptr,
                                     [g] { g->ToggleVibration(); });
    AddSwitch(reflow, row, "Controls", 0.75f, 1, "Swipe", Tr("SWIPE"), &game.movementUIText,
              [g] { g->ToggleMovement(); });
    game.enabledTextColor = kSettingOn;
    game.disabledTextColor = kSettingOff;

    // The LANGUAGE screen from the pause screen: the run goes on in the language it was built
    // in, and the next screen shows the new one.
    SceneObject& languageScreen = AddLanguageScreen(pauseScreen, false);
    SceneObject* languages = &languageScreen;

    // RESUME, SETTINGS and LANGUAGE share the panel's last row: above the panel the missions
    // list hid most of a LANGUAGE button. A practice run never ends by itself, so there its way
    // out takes LANGUAGE's place (the language stays one press away, at the top of SETTINGS).
    const bool practice = pauseScreen.world().store && settings::Practice(*pauseScreen.world().store);
    SceneObject& resume = AddWidget(controls, "Resume", {0.5f, 0}, {0.5f, 0}, {-440, 40}, {-60, 190});
    reflow.Add(resume, {{0, 0}, {1, 0}, {40, 214}, {-40, 364}});
    // B leaves the pause screen the way it came.
    AddButton(resume, Tr("RESUME"), overlay::kConfirm, 64, [g] { g->Pause(); }).goesBack = true;
    // Every other setting, in the panel the menu opens too (added over the run screens by
    // AddRunOverlays).
    SceneObject& settings =
        AddWidget(controls, "Settings Button", {0.5f, 0}, {0.5f, 0}, {-36, 40}, {194, 190});
    reflow.Add(settings, {{0, 0}, {0.5f, 0}, {40, 40}, {-12, 190}});
    AddButton(settings, Tr("SETTINGS"), kButtonColor, 34, [screens] {
        if (auto* panel = screens ? screens->Get<menu::SettingsScreen>() : nullptr) panel->Open();
    });
    SceneObject& last = AddWidget(controls, practice ? "End Practice" : "Language", {0.5f, 0}, {0.5f, 0},
                                  {218, 40}, {440, 190});
    reflow.Add(last, {{0.5f, 0}, {1, 0}, {12, 40}, {-40, 190}});
    if (practice)
        AddButton(last, Tr("END PRACTICE"), overlay::kCancel, 32, [g] { g->EndPractice(); });
    else
        AddButton(last, Tr("LANGUAGE"), platform::Rgb(0x455A64), 32,
                  [languages] { OpenLanguageScreen(*languages); });

    auto& entrance = pauseScreen.Add<platform::AnimationController>(PauseEntrance());
    entrance.useRealTime = true;
}

void AddRunOverlays(platform::World& world) {
    auto* ui = world.FindObjectOfType<run::UIManager>(true);
    auto* game = world.FindObjectOfType<run::GameManager>(true);
    if (!ui || !game) return;
    SceneObject& screens = ui->object();

    if (SceneObject* pauseScreen = screens.Find("Pause Screen")) {
        FillPauseScreen(*pauseScreen, *game);
        auto& settings = AddSettingsPanel(screens, pauseScreen->Find("Language Screen"));
        run::GameManager* g = game;
        settings.onChanged = [g](std::string_view key) { g->SettingsChanged(key); };
    } else
        world.log.Warning("Run screens without a \"Pause Screen\": the run cannot show its pause screen");
    if (auto* pauseButton = ui->pauseButton ? ui->pauseButton->Get<platform::ButtonView>() : nullptr) {
        run::GameManager* g = game;
        pauseButton->AddContentListener([g] { g->Pause(); });
    }
    if (ui->tutorial)
        FillTutorial(*ui->tutorial, *ui);
    else
        world.log.Warning("Run screens without a tutorial overlay: the first run shows none");

    world.CreateObject("FPS Display").Add<menu::FPSDisplay>();

    // A practice run says so all along, over the top of the HUD, clear of its boxes.
    if (world.store && settings::Practice(*world.store))
        if (SceneObject* hud = screens.Find("HUD")) {
            SceneObject& mark =
                AddWidget(*hud, "Practice Mark", {0.5f, 1}, {0.5f, 1}, {-170, -88}, {170, -14});
            AddPanel(mark, platform::Rgb(0x000000, 0.75f), 24);
            mark.Get<platform::ImageView>()->raycastTarget = false;
            SceneObject& words = AddWidget(mark, "Text", {0, 0}, {1, 1}, {12, 0}, {-12, 0});
            // TRANSLATORS: on the run's screen all through a practice run (crashes do not end it).
            AddLabel(
                words, Tr("PRACTICE"),
                {44, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
        }
}

}  // namespace lr::content
