#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/WorldSystem.h"
#include "platform/ui/UiRect.h"

namespace lr::platform {

class ButtonView;
class ScrollView;
class World;

// Menus played with a game controller. The focus rests on one of the buttons a tap could reach
// right now (interactable, navigable, on top where it stands; a button scrolled out of its
// list counts while the list itself can be reached, and is scrolled into view when focused).
// The d-pad or the stick moves it to the nearest button that way on screen; A presses the
// focused button as a tap does (down, then the click on release); B taps the button marked
// `goesBack`. The keyboard plays them the same way: the arrows move the focus, RETURN is A and
// ESCAPE is B (not on Android, where that key is the system's back and leaves the game). The focus shows as a
// ring once a pad is used and goes away with the next touch (or mouse press); the first push after that only
// brings the ring back, so the player sees where it is before anything happens.
class UiFocus : public WorldSystem {
public:
    // The ring: canvas units, drawn around the focused button.
    Color ringColor = Rgb(0xFFC107);
    float ringWidth = 10.0f;
    float ringGap = 7.0f;
    // While set (a screen waits for the button the player binds), the pad's pushes and buttons
    // are that screen's: the ring stays where it is and nothing is pressed.
    bool suspended = false;

    // Runs at most once per frame, after pointer routing (Canvas::OnUpdate calls it).
    void Update(World& world);

    ButtonView* focused() const { return current; }
    // Where the ring is, in screen pixels; only while `ringVisible`.
    bool ringVisible() const { return visible; }
    const UiRect& ringRect() const { return ring; }
    float ringRadius() const { return radius; }
    float ringThickness() const { return thickness; }
    bool ringClipped() const { return clipped; }
    const UiRect& ringClip() const { return clip; }

    void OnSceneLoaded(World&) override;

private:
    struct Candidate {
        ButtonView* button;
        UiRect rect;  // screen pixels
        bool clipped;
        UiRect clip;
        ScrollView* scroll;  // the list it sits in, if any
        float scale;         // screen pixels per canvas unit
    };
    void Collect(World& world);
    const Candidate* Find(const ButtonView* button) const;
    const Candidate* Default() const;
    const Candidate* Nearest(const Candidate& from, int direction) const;
    void Press(ButtonView& button, const UiRect& rect, bool andRelease);
    void CancelPress();
    static void ScrollIntoView(const Candidate& c);
    void ShowRing(const Candidate& c);

    std::vector<Candidate> candidates;
    ButtonView* current = nullptr;
    ButtonView* pressing = nullptr;  // A went down on it and is not up yet
    std::int64_t updatedFrame = -1;
    bool visible = false;
    UiRect ring;
    float radius = 0, thickness = 0;
    bool clipped = false;
    UiRect clip;
};

}  // namespace lr::platform
