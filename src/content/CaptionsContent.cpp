#include "content/CaptionsContent.h"

#include <string>

#include "content/MenuContent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "run/Captions.h"

namespace lr::content {

namespace {

// Over the run's screens, so a caption shows on the pause and dead screens too; under the fade
// (90) and the mission banner (100).
constexpr int kCaptionsSortOrder = 20;
// Low on the screen, under the car: the road behind it, where nothing the player must watch
// comes from in either of the lens's framings. Canvas units from the bottom edge.
constexpr float kFirstLineBottom = 100;
constexpr float kLineHeight = 76;
constexpr float kLineGap = 12;
constexpr float kCaptionFont = 42;

}  // namespace

run::Captions& AddCaptions(platform::World& world, run::GameManager& gameManager, run::Player& player,
                           platform::Camera& camera) {
    platform::SceneObject& root = AddScreenCanvas(world, "Captions", kCaptionsSortOrder);
    auto& captions = root.Add<run::Captions>();
    captions.gameManager = &gameManager;
    captions.player = &player;
    captions.camera = &camera;
    captions.firstLineBottom = kFirstLineBottom;
    captions.lineHeight = kLineHeight;
    captions.lineGap = kLineGap;
    captions.fontSize = kCaptionFont;
    for (int i = 0; i < run::Captions::kLines; ++i) {
        const float bottom = kFirstLineBottom + static_cast<float>(i) * (kLineHeight + kLineGap);
        platform::SceneObject& line = AddWidget(root, "Caption " + std::to_string(i + 1), {0.06f, 0},
                                                {0.94f, 0}, {0, bottom}, {0, bottom + kLineHeight});
        // Near black under white: the words read over the sky, the road and an explosion alike.
        AddPanel(line, platform::Rgb(0x000000, 0.8f), 20);
        captions.strips[static_cast<std::size_t>(i)] = line.Get<platform::ImageView>();
        platform::SceneObject& words = AddWidget(line, "Text", {0, 0}, {1, 1}, {16, 0}, {-16, 0});
        captions.texts[static_cast<std::size_t>(i)] =
            &AddLabel(words, "",
                      {kCaptionFont, platform::Rgb(0xFFFFFF), platform::HorizontalAlign::Center,
                       platform::VerticalAlign::Middle, true});
        captions.lines[static_cast<std::size_t>(i)] = &line;
        line.SetActive(false);
    }
    return captions;
}

}  // namespace lr::content
