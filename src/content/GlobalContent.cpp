#include "content/GlobalContent.h"

#include "audio/AudioManager.h"
#include "content/Catalog.h"
#include "content/MenuContent.h"
#include "content/SoundLibrary.h"
#include "menu/SettingsScreen.h"
#include "missions/MissionUI.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/ControllerBuilder.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "profile/Loader.h"
#include "profile/ProfileNotice.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

namespace anim = platform::anim;

// Where the banner row waits above the top edge, and where it shows.
// The banner slides up from below the bottom edge: it shows over the road behind the car,
// clear of the coin boxes, the distance and the pause button at the top.
constexpr int kBannerSortOrder = 9;
constexpr float kBannerHiddenY = -420.0f;
constexpr float kBannerIn = 0.35f;    // seconds to slide in
constexpr float kBannerStamp = 1.0f;  // the completion stamp
constexpr float kBannerAway = 2.4f;   // starts moving away
constexpr float kBannerLength = 2.8f;

std::shared_ptr<const platform::ControllerDefinition> BannerAnimation() {
    const glm::vec3 hidden{0, kBannerHiddenY, 0};
    const glm::vec3 shown{0, 0, 0};
    return anim::Controller("Mission Banner")
        .State("Hidden", anim::Clip().Position("Row", {{0, hidden}}))
        .State("Show",
               anim::Clip()
                   .Length(kBannerLength)
                   .Position("Row",
                             {{0, hidden}, {kBannerIn, shown}, {kBannerAway, shown}, {kBannerLength, hidden}})
                   .Scale("Row/Icon", {{kBannerStamp, {1.6f, 1.6f, 1}}, {kBannerStamp + 0.2f, {1, 1, 1}}})
                   .Event(0, "ShowCompletedMission")
                   .Event(kBannerStamp, "CompleteMission")
                   .Event(kBannerAway, "MoveAway"))
        .Transition("Hidden", "Show")
        .OnTrigger("Complete")
        .Transition("Show", "Hidden")
        .ExitTime(1)
        .Build();
}

// Extra height a row takes at large text: the rarity line and a description wrapped to two
// lines drawn at the full larger size.
constexpr float kMissionRowLargeExtra = 110;

void BuildMissionRow(platform::SceneObject& row, glm::vec2 anchor = {0.5f, 0.5f},
                     glm::vec2 position = {0, 0}) {
    auto& rect = row.Add<platform::LayoutRect>();
    rect.Place(anchor, position, {1000, 190});
    auto& panel = row.Add<platform::ImageView>(platform::Sprite("Panel"), platform::Rgb(0x5C6B7A, 0.8f));
    panel.cornerRadius = 28;

    auto& iconObj = row.CreateChild("Icon");
    iconObj.Add<platform::LayoutRect>().Place({0, 0.5f}, {105, 0}, {130, 130});
    auto& icon = iconObj.Add<platform::ImageView>();
    icon.preserveAspect = true;
    icon.raycastTarget = false;

    auto& captionObj = row.CreateChild("Rarity");
    auto& captionRect = captionObj.Add<platform::LayoutRect>();
    captionRect.SetAnchors({0, 1}, {1, 1});
    captionRect.SetOffsets({200, -62}, {-30, -14});
    auto& caption = captionObj.Add<platform::TextLabel>(Tr("COMMON MISSION"));
    caption.fontSize = 30;
    caption.bold = true;
    caption.color = platform::Rgb(0xFFFFFF, 0.85f);

    auto& textObj = row.CreateChild("Description");
    auto& textRect = textObj.Add<platform::LayoutRect>();
    textRect.SetAnchors({0, 0}, {1, 1});
    textRect.SetOffsets({200, 18}, {-30, -66});
    auto& text = textObj.Add<platform::TextLabel>();
    text.fontSize = 44;
    text.verticalAlign = platform::VerticalAlign::Middle;

    // Taller upwards, so the banner keeps its bottom edge; a list re-stacks its rows by size.
    auto& reflow = row.Add<TextReflow>();
    reflow.Add(row, {rect.anchorMin, rect.anchorMax, rect.offsetMin,
                     rect.offsetMax + glm::vec2(0, kMissionRowLargeExtra)});
    reflow.Add(captionObj, {{0, 1}, {1, 1}, {200, -88}, {-30, -18}});
    reflow.Add(textObj, {{0, 0}, {1, 1}, {200, 18}, {-30, -92}});

    row.Add<missions::MissionUI>(&icon, &text, &panel, &caption);
}

}  // namespace

platform::ObjectTemplate MissionRowTemplate() {
    return {"Mission Row", [](platform::SceneObject& row) { BuildMissionRow(row); }};
}

platform::ObjectTemplate GlobalControllerTemplate(const GameData& data) {
    return GlobalControllerTemplate(std::make_shared<const GameData>(data));
}

platform::ObjectTemplate GlobalControllerTemplate(std::shared_ptr<const GameData> shared) {
    return {"GlobalController", [shared = std::move(shared)](platform::SceneObject& root) {
                const GameData& data = *shared;
                auto& audio = root.Add<audio::AudioManager>();
                audio.sounds = data.sounds;
                // With background synthesis the catalogue takes what is made already and the
                // rest as it comes; otherwise it waits for every clip here.
                if (auto* background = root.world().GetSystem<BackgroundSynthesis>()) {
                    audio.clipSource = background->library;
                    for (auto& sound : audio.sounds) sound.clip = background->library->Ready(sound.name);
                } else {
                    for (auto& sound : audio.sounds) sound.clip = SynthesizedClip(sound.name);
                }
                audio.musicFadeOutTime = data.musicFadeOutTime;

                // The banner: its own canvas over the menu's, the garage's and the road, but
                // under the run screens (10), so the pause screen, the dead screen and the
                // results cover it while its animation stands still with the game.
                auto& banner = root.CreateChild("Mission Banner");
                auto& bannerCanvas = banner.Add<platform::Canvas>();
                bannerCanvas.sortOrder = kBannerSortOrder;
                bannerCanvas.sprites = UntintedSprites();
                auto& row = banner.CreateChild("Row");
                BuildMissionRow(row, {0.5f, 0}, {0, 150});
                row.transform.localPosition = {0, kBannerHiddenY, 0};
                // It only shows: taps go through to the run screen's buttons beneath it.
                std::vector<platform::ImageView*> images;
                row.GetAllInChildren(images, true);
                for (auto* image : images) image->raycastTarget = false;
                auto& animator = banner.Add<platform::AnimationController>(BannerAnimation());

                // The line that says the profile is not being saved, over every screen.
                auto& notice = root.CreateChild("Profile Notice");
                auto& noticeCanvas = notice.Add<platform::Canvas>();
                noticeCanvas.sortOrder = 101;
                noticeCanvas.sprites = UntintedSprites();
                auto& noticePanel = notice.CreateChild("Panel");
                noticePanel.Add<platform::LayoutRect>().Place({0.5f, 0}, {0, 70}, {1080, 140});
                noticePanel.Add<platform::ImageView>(platform::Sprite("Panel"), platform::Rgb(0x8A1C1C, 1.0f))
                    .raycastTarget = false;
                auto& noticeText = noticePanel.CreateChild("Text");
                auto& noticeRect = noticeText.Add<platform::LayoutRect>();
                noticeRect.SetAnchors({0, 0}, {1, 1});
                noticeRect.SetOffsets({30, 8}, {-30, -8});
                auto& noticeLabel = noticeText.Add<platform::TextLabel>();
                noticeLabel.fontSize = 34;
                noticeLabel.horizontalAlign = platform::HorizontalAlign::Center;
                noticeLabel.verticalAlign = platform::VerticalAlign::Middle;
                auto& noticeBehaviour = notice.Add<profile::ProfileNotice>();
                noticeBehaviour.panel = &noticePanel;
                noticeBehaviour.text = &noticeLabel;
                noticePanel.SetActive(false);

                auto& global = root.Add<profile::GlobalController>();
                global.cars = data.cars;
                for (auto& car : global.cars) car.carTemplate = CarBodyTemplate(car);
                global.upgrades = data.upgrades;
                global.missionsPool = data.missions;
                global.resetImages = data.badges;
                global.confirmColor = data.global.confirmColor;
                global.deniedColor = data.global.deniedColor;
                global.rarityColors = data.global.rarityColors;
                global.gameId = data.global.gameId;
                global.testMode = data.global.testMode;
                global.missionCompleteIcon = data.global.missionCompleteIcon;
                global.audioManager = &audio;
                global.completedMission = row.Get<missions::MissionUI>();
                global.completedMissionAnimator = &animator;

                auto* g = &global;
                animator.BindEvent("ShowCompletedMission", [g] { g->ShowCompletedMission(); });
                animator.BindEvent("CompleteMission", [g] { g->CompleteMission(); });
                animator.BindEvent("MoveAway", [g] { g->MoveAway(); });
            }};
}

platform::SceneObject& AddLoader(platform::World& world) {
    // One batch, so that the Loader is created with its template already authored.
    menu::ApplyTextSize(world);
    world.BeginCreateBatch();
    auto& object = world.CreateObject("Loader");
    auto& loader = object.Add<profile::Loader>();
    std::string error;
    // The program's catalogs, shared rather than copied at every scene load.
    if (auto data = SharedGameData(&error))
        loader.globalController = GlobalControllerTemplate(std::move(data));
    else
        world.log.Error(error);
    world.EndCreateBatch();
    return object;
}

}  // namespace lr::content
