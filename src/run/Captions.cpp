#include "run/Captions.h"

#include <string_view>

#include "audio/PlayerSettings.h"
#include "menu/Comfort.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/render/Camera.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/GameManager.h"
#include "run/Player.h"

namespace lr::run {

using platform::i18n::Tr;

const char* Captions::Words(Cue cue) {
    switch (cue) {
        case Cue::HelicopterApproach:
            // TRANSLATORS: a caption for the deaf and hard of hearing: the helicopter is heard coming.
            return Tr("Helicopter approaching");
        case Cue::RocketLockOn:
            // TRANSLATORS: a caption: the warning tone of a rocket aimed at the car.
            return Tr("Rocket locked on");
        case Cue::RocketLaunch:
            // TRANSLATORS: a caption: the sound of a rocket being fired.
            return Tr("Rocket launched");
        case Cue::BoostEnd:
            // TRANSLATORS: a caption: the sound of the speed boost ending.
            return Tr("Boost running out");
    }
    return "";
}

void Captions::WriteLine(platform::TextLabel& text, Cue cue, CueSide side) {
    const char* words = Words(cue);
    switch (side) {
        case CueSide::Left:
            text.FormatText("<<  {}", words);
            return;
        case CueSide::Right:
            text.FormatText("{}  >>", words);
            return;
        // Put together around the one "{0}" rather than formatted: a caption comes mid-run, and a
        // translation without its "{0}" falls back to the English line.
        case CueSide::Behind: {
            // TRANSLATORS: {0} a caption (a sound) that comes from behind the car.
            std::string_view line = Tr("{0} (behind)");
            std::size_t at = line.find("{0}");
            if (at == std::string_view::npos) {
                line = "{0} (behind)";
                at = 0;
            }
            text.FormatText("{}{}{}", line.substr(0, at), words, line.substr(at + 3));
            return;
        }
        case CueSide::Centre:
            break;
    }
    text.FormatText("{}", words);
}

void Captions::PostIn(platform::World& world, Cue cue, const glm::vec3* at) {
    if (auto* captions = world.FindObjectOfType<Captions>()) captions->Post(cue, at);
}

void Captions::OnStart() {
    // Read once now: the store notes a key the first time it is read, and that first time
    // belongs to the scene's start, not to the frame of the first cue.
    (void)menu::CaptionsShown(world());
    ApplyLook();
    for (platform::SceneObject* line : lines)
        if (line) line->SetActive(false);
    for (Line& l : shown) l.left = 0;
}

CueSide Captions::SideOf(const glm::vec3& at) const {
    if (!camera) return CueSide::Centre;
    const float width = static_cast<float>(world().input.screenWidth > 0 ? world().input.screenWidth : 1080);
    const float height =
        static_cast<float>(world().input.screenHeight > 0 ? world().input.screenHeight : 1920);
    const glm::vec3 p = camera->WorldToScreenPoint(at, width, height);
    if (p.z <= 0) return CueSide::Behind;
    // The middle lane fills about the middle third of the picture.
    if (p.x < width / 3) return CueSide::Left;
    if (p.x > width * 2 / 3) return CueSide::Right;
    return CueSide::Centre;
}

void Captions::Post(Cue cue, const glm::vec3* at) {
    Show(cue, at ? SideOf(*at) : CueSide::Centre);
}

void Captions::Show(Cue cue, CueSide side) {
    // After the crash the attack is no longer the player's business, and the dead screen's
    // buttons take the bottom of the screen.
    if (player && player->isDead) return;
    if (!menu::CaptionsShown(world())) return;
    // The line the same cue from the same side already holds, else a free one, else the one
    // that has shown longest.
    std::size_t pick = kLines;
    for (std::size_t i = 0; i < kLines && pick == kLines; ++i)
        if (shown[i].left > 0 && shown[i].cue == cue && shown[i].side == side) pick = i;
    for (std::size_t i = 0; i < kLines && pick == kLines; ++i)
        if (shown[i].left <= 0) pick = i;
    if (pick == kLines) {
        pick = 0;
        for (std::size_t i = 1; i < kLines; ++i)
            if (shown[i].left < shown[pick].left) pick = i;
    }
    Write(pick, cue, side);
}

void Captions::Write(std::size_t line, Cue cue, CueSide side) {
    shown[line] = {cue, side, lineSeconds};
    if (platform::TextLabel* text = texts[line]) WriteLine(*text, cue, side);
    if (lines[line]) lines[line]->SetActive(true);
}

void Captions::ApplyLook() {
    if (!world().store) return;
    // A query of the profile file costs more than the rest of this frame's interface.
    if (!lookWatch.Changed(world().store.get())) return;
    auto& store = *world().store;
    const int size = settings::CaptionSize(store);
    const int background = settings::CaptionBackground(store);
    const int contrast = menu::HighContrast(world()) ? 1 : 0;
    if (size == appliedSize && background == appliedBackground && contrast == appliedContrast) return;
    appliedSize = size, appliedBackground = background, appliedContrast = contrast;
    // Size 0 is the look the captions always had: their words grow with the text size as far
    // as their strip has room. A size of their own grows the strips with the words, and a
    // line too long for the screen's width at that size wraps or shrinks, as any label does.
    const float scale = size > 0 ? static_cast<float>(size) / 100.0f : 1.0f;
    platform::Color strip = platform::Rgb(0x000000, contrast ? 1.0f : 0.8f);
    if (background == settings::kCaptionSolid) strip.a = 1.0f;
    if (background == settings::kCaptionNone) strip.a = 0.0f;
    for (std::size_t i = 0; i < kLines; ++i) {
        const float bottom = firstLineBottom + static_cast<float>(i) * (lineHeight + lineGap) * scale;
        if (lines[i])
            if (auto* rect = lines[i]->Get<platform::LayoutRect>()) {
                rect->offsetMin.y = bottom;
                rect->offsetMax.y = bottom + lineHeight * scale;
            }
        if (strips[i]) strips[i]->color = strip;
        if (platform::TextLabel* text = texts[i]) {
            // A longer language shrinks as far at every size as at the first one.
            const float floor = text->fontSize > 0 ? text->minFontSize / text->fontSize : 0.0f;
            text->ownScale = size > 0;
            text->fontSize = fontSize * scale;
            text->minFontSize = floor * text->fontSize;
        }
    }
}

void Captions::OnUpdate() {
    ApplyLook();
    // The run's own clock: a paused run keeps its captions where they were.
    const float dt = world().time.deltaTime;
    const bool dead = player && player->isDead;
    for (std::size_t i = 0; i < kLines; ++i) {
        if (shown[i].left <= 0) continue;
        shown[i].left = dead ? 0 : shown[i].left - dt;
        if (shown[i].left <= 0 && lines[i]) lines[i]->SetActive(false);
    }
    // The helicopter is heard from the start of the warning, before it is seen.
    const bool warning = gameManager && gameManager->gameSection == GameSection::PreMissiles;
    // It flies in from behind the car, where the lens does not look until the attack.
    if (warning && !sawWarning && !dead) Show(Cue::HelicopterApproach, CueSide::Behind);
    if (warning) sawWarning = true;
    if (!warning) sawWarning = false;
    const bool fast = player && player->additionalSpeed > boostOverSpeed;
    if (boosting && !fast && !dead) Post(Cue::BoostEnd, nullptr);
    boosting = fast;
}

}  // namespace lr::run
