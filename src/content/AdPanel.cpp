/*
 * Builds the cover shown over a scene while a local ad "video" plays, and keeps it in step with
 * the ad service by polling. AddAdPanel creates the widgets, hides them and hands their pointers
 * to the AdPanel component, whose OnUpdate then does all the switching. Each frame it compares the
 * service's result count with the last one seen, shows or hides the cover and the result note, and
 * refreshes the texts. The skip button only tells the service; the cover drops when the polled
 * state says so.
 */
#include "content/AdPanel.h"

#include <cmath>
#include <string>
#include <string_view>

#include "content/AlertContent.h"
#include "content/MenuContent.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextLabel.h"

namespace lr::content {

using lr::platform::i18n::Tr;

namespace {

using overlay::Widget;

constexpr int kAdPanelSortOrder = 80;
constexpr float kResultHeight = 110;

// Nothing for a video that could not be shown: the player saw no video to hear about.
const char* ResultText(platform::AdResult result) {
    switch (result) {
        case platform::AdResult::Finished:
            return Tr("THANKS FOR WATCHING!");
        case platform::AdResult::Skipped:
            return Tr("VIDEO SKIPPED");
        case platform::AdResult::Failed:
            break;
    }
    // Null means there is nothing to tell, and OnUpdate then shows no note.
    return nullptr;
}

// Called every frame the panel shows: a text only becomes a string when it changes.
void SetText(platform::TextLabel* label, std::string_view text) {
    if (label && label->text() != text) label->SetText(text);
}

}  // namespace

platform::LocalAdService* AdPanel::Service() const {
    // Null when the world's ads system is another kind; OnUpdate and Skip then do nothing and the
    // panel stays hidden.
    return dynamic_cast<platform::LocalAdService*>(&platform::Ads(world()));
}

void AdPanel::Skip() {
    if (auto* service = Service()) service->Skip();
}

void AdPanel::OnUpdate() {
    platform::LocalAdService* service = Service();
    if (!service || !screen) return;
    const platform::LocalAdService::State& state = service->panel();
    const double now = world().time.realtimeSinceStartup;

    // Results that were there before the panel came are not this panel's to tell.
    if (seenResults < 0) seenResults = state.results;
    // Comparing the count, not the outcome, lets two skipped videos in a row each get their note.
    // If several results arrive between two frames, only the last is told.
    if (state.results != seenResults) {
        seenResults = state.results;
        if (const char* text = ResultText(state.lastResult)) {
            SetText(result, text);
            resultUntil = now + resultSeconds;
        } else {
            // Also ends a note still standing from an earlier video, as -1 lies before any time
            // since startup.
            resultUntil = -1;
        }
    }

    if (screen->activeSelf() != state.showing) screen->SetActive(state.showing);
    // Worked out after the results are read, so the cover goes and the note appears in the same
    // frame. A new video hides a note whose time is not up.
    const bool telling = !state.showing && now < resultUntil;
    if (result && result->object().activeSelf() != telling) result->object().SetActive(telling);
    if (!state.showing) {
        // Matches no countdown value, so the next video writes its first number even if it equals
        // the last one shown.
        shownSeconds = -1;
        return;
    }
    SetText(caption,
            state.placement == "video" ? Tr("A WORD FROM OUR SPONSORS") : Tr("YOUR REWARD IS COMING"));
    // Rounded up: 4.2 seconds left reads 5, and 0 appears only once no time is left.
    const int seconds = static_cast<int>(std::ceil(state.secondsLeft));
    if (seconds != shownSeconds) {
        shownSeconds = seconds;
        SetText(countdown, std::to_string(seconds));
    }
}

AdPanel& AddAdPanel(platform::World& world, float resultBottom) {
    platform::SceneObject& root = world.CreateObject("Ad Panel");
    root.Add<platform::Canvas>().sortOrder = kAdPanelSortOrder;

    platform::SceneObject& screen = Widget(root, "Screen", {0, 0}, {1, 1});
    // Opaque and catching the pointer: nothing of the game shows or takes taps during a video.
    screen.Add<platform::ImageView>(platform::Sprite(), platform::Rgb(0x05070A));
    platform::SceneObject& captionObject = Widget(screen, "Caption", {0, 1}, {1, 1}, {40, -420}, {-40, -260});
    auto& caption =
        AddLabel(captionObject, "",
                 {60, kMutedText, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    platform::SceneObject& countdownObject =
        Widget(screen, "Countdown", {0, 0.5f}, {1, 0.5f}, {0, -160}, {0, 160});
    auto& countdown = AddLabel(countdownObject, "",
                               {240, platform::Color{1.0f}, platform::HorizontalAlign::Center,
                                platform::VerticalAlign::Middle, true});
    platform::SceneObject& skipObject =
        Widget(screen, "Skip Button", {0.3f, 0}, {0.7f, 0}, {0, 200}, {0, 340});

    // The result note: a pill that lets every tap through to the screen below it.
    platform::SceneObject& resultObject =
        Widget(root, "Result", {0.1f, 0}, {0.9f, 0}, {0, resultBottom}, {0, resultBottom + kResultHeight});
    auto& pill =
        resultObject.Add<platform::ImageView>(platform::Sprite("Panel"), platform::Rgb(0x05070A, 0.8f));
    // Half the height, 55 of 110 units, makes the ends full half circles.
    pill.cornerRadius = kResultHeight / 2;
    pill.raycastTarget = false;
    auto& result = AddLabel(
        resultObject, "",
        {56, kAccentColor, platform::HorizontalAlign::Center, platform::VerticalAlign::Middle, true});
    result.wrap = false;

    // On the root, which stays active, not on the screen that OnUpdate itself switches off and
    // must switch on again.
    auto& panel = root.Add<AdPanel>();
    AdPanel* p = &panel;
    AddButton(skipObject, Tr("SKIP"), overlay::kCancel, 56, [p] { p->Skip(); }).goesBack = true;

    panel.screen = &screen;
    panel.skipButton = &skipObject;
    panel.caption = &caption;
    panel.countdown = &countdown;
    panel.result = &result;
    screen.SetActive(false);
    resultObject.SetActive(false);
    return panel;
}

}  // namespace lr::content
