#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/ControllerDefinition.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Color.h"
#include "platform/ui/TextLabel.h"

namespace lr::platform {
class ButtonView;
class LayoutRect;
class SceneObject;
class SpriteSet;
class World;
}  // namespace lr::platform

// Building blocks shared by the menu and garage screens: widgets on the 1080 x 1920 portrait
// canvas, the row stack of lists, the elements' fade.
namespace lr::content {

// The sprites the front-end screens name: the currency icons used inline in texts ("Coin",
// "Sapphire"), panels, buttons, arrows and the mission rows' icons.
std::shared_ptr<const platform::SpriteSet> FrontEndSprites();
// The same pictures without the set's tints, for canvases whose images bring their own colours.
std::shared_ptr<const platform::SpriteSet> UntintedSprites();

// A root object with a canvas on the reference size.
platform::SceneObject& AddScreenCanvas(platform::World& world, std::string name, int sortOrder = 0);

// A child widget placed by anchors and offsets (canvas units).
platform::SceneObject& AddWidget(platform::SceneObject& parent, std::string name, glm::vec2 anchorMin,
                                 glm::vec2 anchorMax, glm::vec2 offsetMin, glm::vec2 offsetMax);
// A child widget of fixed size whose centre sits at `position` from the anchor point.
platform::SceneObject& AddPlaced(platform::SceneObject& parent, std::string name, glm::vec2 anchor,
                                 glm::vec2 position, glm::vec2 size);

struct LabelStyle {
    float fontSize = 48;
    platform::Color color{1.0f};
    platform::HorizontalAlign horizontal = platform::HorizontalAlign::Center;
    platform::VerticalAlign vertical = platform::VerticalAlign::Middle;
    bool bold = false;
};
// A label filling `object`'s rectangle.
platform::TextLabel& AddLabel(platform::SceneObject& object, std::string text, const LabelStyle& style);
// A panel: a rounded coloured image.
void AddPanel(platform::SceneObject& object, platform::Color color, float cornerRadius = 24);

// A button on `object`: a rounded image, a caption child "Text", and (when given) an action
// bound by content, which survives the code's RemoveAllListeners.
platform::ButtonView& AddButton(platform::SceneObject& object, std::string caption, platform::Color color,
                                float fontSize = 56, std::function<void()> action = {});

// Lays out the LayoutRect children of its object as a column from the top, centred, each
// at its own size, and makes its object as tall as the column, keeping its top edge where
// it is (so a scroll view's content grows with the rows code adds). The object must be
// anchored along its parent's top edge.
class RowStack : public platform::Behaviour {
public:
    float spacing = 24;
    float padding = 0;  // above the first row and below the last
    bool fitHeight = true;

    void Apply();
    void OnStart() override { Apply(); }
    void OnLateUpdate() override { Apply(); }
};

// A fixed layout that has no room for larger words moves its boxes instead of shrinking the
// words: each box keeps the place it was made with and takes another, roomier one from a text
// size on. The screen follows the player's text size whenever it changes, in the pause too.
class TextReflow : public platform::Behaviour {
public:
    struct Place {
        glm::vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    };
    // `box` takes `large` from text size `from` on (1.25: 125 %).
    void Add(platform::SceneObject& box, const Place& large, float from = 1.25f);
    void OnStart() override { Apply(); }
    void OnLateUpdate() override;

private:
    struct Box {
        platform::LayoutRect* rect;
        Place made, large;
        float from;
    };
    void Apply();
    std::vector<Box> boxes;
    float applied = 0;
};

// The fade of a menu element: starts hidden while "Default Fade Out" holds, fades in once
// "Default Fade Out" is false and "Fade In" true, fades out when "Fade In" turns false.
// Drives the alpha of a CanvasGroup on the element itself.
std::shared_ptr<const platform::ControllerDefinition> MenuElementFade();
inline constexpr float kMenuElementFadeSeconds = 0.4f;

// Menu and garage colours.
inline const platform::Color kScreenBackground = platform::Rgb(0x1B2430);
inline const platform::Color kPanelColor = platform::Rgb(0x263445, 0.95f);
inline const platform::Color kButtonColor = platform::Rgb(0x1F6FD6);
inline const platform::Color kAccentColor = platform::Rgb(0xFFC107);
inline const platform::Color kMutedText = platform::Rgb(0xB0BEC5);

}  // namespace lr::content
