#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/core/World.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiSystem.h"

namespace lr::platform {

namespace {

constexpr int kLeft = static_cast<int>(PadDirection::Left);
constexpr int kRight = static_cast<int>(PadDirection::Right);
constexpr int kUp = static_cast<int>(PadDirection::Up);

ScrollView* ScrollAbove(SceneObject& object) {
    for (SceneObject* o = object.parent(); o; o = o->parent()) {
        if (auto* scroll = o->Get<ScrollView>(); scroll && scroll->enabled) return scroll;
        if (o->Get<Canvas>()) break;
    }
    return nullptr;
}

// How far apart two ranges are on one axis (0 when they overlap).
float Gap(float aMin, float aMax, float bMin, float bMax) {
    return std::max(0.0f, std::max(aMin, bMin) - std::min(aMax, bMax));
}

}  // namespace

void UiFocus::OnSceneLoaded(World&) {
    candidates.clear();
    current = pressing = nullptr;
    visible = false;
}

void UiFocus::Collect(World& world) {
    candidates.clear();
    auto& ui = world.GetOrAddSystem<UiSystem>();
    const std::vector<UiElement>& list = ui.drawList();
    for (const UiElement& e : list) {
        auto* button = e.object->Get<ButtonView>();
        if (!button || !button->enabled || !button->interactable || !button->navigable) continue;
        if (!e.interactable || !e.blocksRaycasts || e.alpha < 0.05f || e.screenRect.empty()) continue;
        const glm::vec2 centre = e.screenRect.center();
        ScrollView* scroll = ScrollAbove(*e.object);
        bool reachable = false;
        if (!e.clipped || e.clip.Contains(centre)) {
            // What a tap on its centre would press.
            const UiElement* hit = ui.HitInDrawList(centre);
            reachable = hit && UiSystem::PressHandlerOf(hit->object) == button;
        } else if (scroll) {
            // Scrolled away: reachable while its list is (nothing lies over the list).
            const UiElement* hit = ui.HitInDrawList(e.clip.center());
            const SceneObject& list = scroll->object();
            reachable = hit && hit->object && (hit->object == &list || hit->object->IsChildOf(list));
        }
        if (!reachable) continue;
        const float scale = e.canvas ? e.canvas->ScaleFactor() * e.scale.x : 1.0f;
        candidates.push_back({button, e.screenRect, e.clipped, e.clip, scroll, scale});
    }
}

const UiFocus::Candidate* UiFocus::Find(const ButtonView* button) const {
    if (!button) return nullptr;
    for (const Candidate& c : candidates)
        if (c.button == button) return &c;
    return nullptr;
}

const UiFocus::Candidate* UiFocus::Default() const {
    // The biggest button is the screen's main action (START, RESTART, RESUME); ties go to the
    // one drawn first. One scrolled out of view is never where the focus starts.
    const Candidate* best = nullptr;
    float bestArea = -1;
    for (const Candidate& c : candidates) {
        if (c.clipped && !c.clip.Contains(c.rect.center())) continue;
        const float area = c.rect.width() * c.rect.height();
        if (area > bestArea + 0.5f) {
            best = &c;
            bestArea = area;
        }
    }
    return best ? best : (candidates.empty() ? nullptr : &candidates.front());
}

const UiFocus::Candidate* UiFocus::Nearest(const Candidate& from, int direction) const {
    const bool horizontal = direction == kLeft || direction == kRight;
    const float sign = (direction == kRight || direction == kUp) ? 1.0f : -1.0f;
    const glm::vec2 a = from.rect.center();
    const Candidate* best = nullptr;
    float bestScore = 0;
    for (const Candidate& c : candidates) {
        if (c.button == from.button) continue;
        const glm::vec2 b = c.rect.center();
        const float along = (horizontal ? b.x - a.x : b.y - a.y) * sign;
        if (along < 1.0f) continue;  // not that way
        // Edge to edge along the push, how far off the line across it, and a little of the
        // centres' offset so that of two buttons under a wide one the one beneath its middle wins.
        const float edge =
            horizontal
                ? std::max(0.0f, sign > 0 ? c.rect.min.x - from.rect.max.x : from.rect.min.x - c.rect.max.x)
                : std::max(0.0f, sign > 0 ? c.rect.min.y - from.rect.max.y : from.rect.min.y - c.rect.max.y);
        const float off = horizontal ? Gap(from.rect.min.y, from.rect.max.y, c.rect.min.y, c.rect.max.y)
                                     : Gap(from.rect.min.x, from.rect.max.x, c.rect.min.x, c.rect.max.x);
        const float centreOff = std::abs(horizontal ? b.y - a.y : b.x - a.x);
        const float score = edge + 2.0f * off + 0.1f * centreOff + 0.01f * along;
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    return best;
}

void UiFocus::Press(ButtonView& button, const UiRect& rect, bool andRelease) {
    const PointerEvent event{rect.center(), rect.center(), glm::vec2(0.0f)};
    if (pressing != &button) button.OnPointerDown(event);
    pressing = &button;
    if (!andRelease) return;
    pressing = nullptr;
    button.isPressed = false;
    button.OnPointerClick(event);
}

void UiFocus::CancelPress() {
    if (const Candidate* c = Find(pressing)) c->button->isPressed = false;
    pressing = nullptr;
}

void UiFocus::ScrollIntoView(const Candidate& c) {
    if (!c.scroll || !c.clipped) return;
    const UiRect view = c.clip;
    const glm::vec2 overflow = c.scroll->Overflow() * c.scale;  // pixels the list can move
    glm::vec2 pos = c.scroll->normalizedPosition();
    const float margin = 0.25f * std::min(c.rect.height(), c.rect.width());
    if (c.scroll->vertical && overflow.y > 0.5f) {
        if (c.rect.max.y > view.max.y)
            pos.y += (c.rect.max.y - view.max.y + margin) / overflow.y;
        else if (c.rect.min.y < view.min.y)
            pos.y -= (view.min.y - c.rect.min.y + margin) / overflow.y;
    }
    if (c.scroll->horizontal && overflow.x > 0.5f) {
        if (c.rect.max.x > view.max.x)
            pos.x += (c.rect.max.x - view.max.x + margin) / overflow.x;
        else if (c.rect.min.x < view.min.x)
            pos.x -= (view.min.x - c.rect.min.x + margin) / overflow.x;
    }
    pos = glm::clamp(pos, glm::vec2(0.0f), glm::vec2(1.0f));
    if (pos != c.scroll->normalizedPosition()) {
        c.scroll->SetNormalizedPosition(pos);
        c.scroll->Apply();
    }
}

void UiFocus::Update(World& world) {
    if (world.time.frameCount == updatedFrame) return;
    updatedFrame = world.time.frameCount;
    Input& in = world.input;
    visible = false;

    if (!in.padInUse()) {
        // A touch took over: the focus is forgotten, the next pad push starts afresh. Without
        // a pad nothing here costs a frame anything.
        if (pressing) {
            world.GetOrAddSystem<UiSystem>().BuildDrawList(world);
            Collect(world);
            CancelPress();
        }
        candidates.clear();
        current = pressing = nullptr;
        return;
    }
    world.GetOrAddSystem<UiSystem>().BuildDrawList(world);
    Collect(world);
    if (pressing && (pressing != current || !Find(pressing))) CancelPress();
    if (!Find(current)) current = nullptr;
    if (candidates.empty()) return;
    if (suspended) {
        CancelPress();
        if (const Candidate* c = Find(current)) ShowRing(*c);
        return;
    }

    // B taps the screen's back button, the topmost when there are several.
    const Candidate* back = nullptr;
    const bool escape = in.GetKeyDown(Key::Escape) && world.app.platform != RuntimePlatform::Android;
    if (in.GetPadButtonDown(PadButton::B) || escape)
        for (auto it = candidates.rbegin(); it != candidates.rend() && !back; ++it)
            if (it->button->goesBack) back = &*it;

    int pushed = -1;
    for (int d = 0; d < 4; ++d)
        if (in.GetPadDirectionDown(static_cast<PadDirection>(d))) pushed = d;
    const Key arrows[] = {Key::Left, Key::Right, Key::Up, Key::Down};  // PadDirection's order
    for (int d = 0; d < 4; ++d)
        if (in.GetKeyDown(arrows[d])) pushed = d;
    // A push that moves the focus is the menu's, not a lane change waiting for the car.
    if (pushed >= 0) in.TakePadTurn();

    const Candidate* click = nullptr;
    if (!current) {
        // The ring comes back where the focus starts; this push only shows it.
        const Candidate* start = Default();
        current = start ? start->button : nullptr;
    } else if (!back) {
        if (pushed >= 0)
            if (const Candidate* next = Nearest(*Find(current), pushed)) {
                CancelPress();
                current = next->button;
            }
        if (in.GetPadButtonDown(PadButton::A) || in.GetKeyDown(Key::Return)) {
            const Candidate* c = Find(current);
            Press(*c->button, c->rect, false);
        }
        if (pressing && (in.GetPadButtonUp(PadButton::A) || in.GetKeyUp(Key::Return))) click = Find(pressing);
    }

    if (const Candidate* c = Find(current)) ShowRing(*c);
    // Last: the click runs the screen's own action, which may change everything on screen.
    if (back) {
        CancelPress();
        Press(*back->button, back->rect, true);
    } else if (click) {
        Press(*click->button, click->rect, true);
    }
}

void UiFocus::ShowRing(const Candidate& c) {
    ScrollIntoView(c);
    // A band `thickness` wide, `gap` clear of the button's edge, with corners that follow it.
    const float gap = ringGap * c.scale;
    thickness = std::max(2.0f, ringWidth * c.scale);
    const float out = gap + thickness;
    ring = {c.rect.min - glm::vec2(out), c.rect.max + glm::vec2(out)};
    const ImageView* image = c.button->graphic();
    radius = (image ? image->cornerRadius * c.scale : 0.0f) + out;
    clipped = c.clipped;
    clip = c.clip;
    visible = true;
}

}  // namespace lr::platform
