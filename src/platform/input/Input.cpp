/*
 * Collects raw touch, key, pad and text events between frames and turns them into a state that
 * holds still for one frame. Press and release calls leave marks in pending arrays or in the
 * finger list; BeginFrame runs the feeders, then moves those marks into held, pressed and released
 * flags, touch phases and the pointer. Stick values are the exception: they are stored at once,
 * and SamplePad derives pushes from them. The raw event methods call Record before acting, so
 * Apply can later send the same events through the same methods, while PadState and
 * RestorePadState carry the pad's starting state over as text.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace lr::platform {

namespace {

// One frame of a set of buttons, keys or a pad's, from what arrived since the last frame. A
// button pressed and released between two frames still counts as pressed in this one and
// released in the next.
template <std::size_t N>
void SampleButtons(bool (&pendingPress)[N], bool (&pendingRelease)[N], bool (&held)[N], bool (&pressed)[N],
                   bool (&released)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        // A press repeated while the button is already held, as key repeat sends, is not a new
        // press.
        pressed[i] = pendingPress[i] && !held[i];
        // The release waits while a press is pending. For a tap within one frame, this frame gives
        // pressed and held, and pendingRelease stays set; the next frame finds held true and no
        // press, and reports the release.
        released[i] = pendingRelease[i] && held[i] && !pendingPress[i];
        if (pendingPress[i]) held[i] = true;
        if (released[i]) {
            held[i] = false;
            pendingRelease[i] = false;
        }
        pendingPress[i] = false;
    }
}

}  // namespace

bool Input::anyKey() const {
    return std::any_of(std::begin(held), std::end(held), [](bool h) { return h; });
}

// Lifted fingers are skipped, so a late move cannot shift the position a touch ended at. The
// pointer returned is good only until the finger list changes.
Input::Finger* Input::FindFinger(int id) {
    for (auto& f : fingers)
        if (f.id == id && !f.released) return &f;
    return nullptr;
}

void Input::PressTouch(int fingerId, glm::vec2 position) {
    Record({InputEvent::Kind::TouchPress, fingerId, position});
    usingPad = false;
    // A second press of a finger that is still down only moves it and starts no new Began.
    if (Finger* f = FindFinger(fingerId)) {
        f->position = position;
        return;
    }
    fingers.push_back({fingerId, position, position, true, false, false});
}

void Input::MoveTouch(int fingerId, glm::vec2 position) {
    Record({InputEvent::Kind::TouchMove, fingerId, position});
    if (Finger* f = FindFinger(fingerId)) f->position = position;
}

// Only marks the finger. It stays in the list so that BeginFrame can report Ended, and is erased
// there.
void Input::ReleaseTouch(int fingerId) {
    Record({InputEvent::Kind::TouchRelease, fingerId, {}});
    if (Finger* f = FindFinger(fingerId)) f->released = true;
}

// k indexes the key arrays unchecked, so it must be below Key::Count; Apply tests recorded ids
// before calling this.
void Input::PressKey(Key k) {
    Record({InputEvent::Kind::KeyPress, static_cast<int>(k), {}});
    pendingPress[Index(k)] = true;
    // The arrows, RETURN and ESCAPE play the menus as a pad does (UiFocus): the ring shows.
    if (k == Key::Left || k == Key::Right || k == Key::Up || k == Key::Down || k == Key::Return ||
        k == Key::Escape)
        usingPad = true;
}
void Input::ReleaseKey(Key k) {
    Record({InputEvent::Kind::KeyRelease, static_cast<int>(k), {}});
    pendingRelease[Index(k)] = true;
}

// Since this calls the ordinary event methods, events applied while recording is set are recorded
// again, except Resize, which writes the size directly.
void Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    const bool keyOk = e.id >= 0 && e.id < static_cast<int>(Key::Count);
    switch (e.kind) {
        case K::TouchPress:
            PressTouch(e.id, e.position);
            break;
        case K::TouchMove:
            MoveTouch(e.id, e.position);
            break;
        case K::TouchRelease:
            ReleaseTouch(e.id);
            break;
        case K::KeyPress:
            if (keyOk) PressKey(static_cast<Key>(e.id));
            break;
        case K::KeyRelease:
            if (keyOk) ReleaseKey(static_cast<Key>(e.id));
            break;
        case K::ReleaseAll:
            ReleaseAll();
            break;
        case K::Resize:
            // A recorded height is a float: one that is no size at all (NaN, huge) is dropped
            // rather than cast, which would be undefined.
            if (e.id >= 0 && e.position.x >= 0 && e.position.x <= kMaxResizeSide) {
                screenWidth = e.id;
                screenHeight = static_cast<int>(e.position.x);
            }
            break;
        case K::PadAdded:
            AddPad(e.id);
            break;
        case K::PadRemoved:
            RemovePad(e.id);
            break;
        case K::PadPress:
        case K::PadRelease:
            // The id becomes an array index in the pad methods, so one outside the enum is dropped
            // here.
            if (e.id < 0 || e.id >= static_cast<int>(PadButton::Count)) break;
            if (e.kind == K::PadPress)
                PressPadButton(static_cast<PadButton>(e.id));
            else
                ReleasePadButton(static_cast<PadButton>(e.id));
            break;
        case K::PadStick:
            if (e.id >= 0 && e.id < static_cast<int>(PadAxis::Count))
                MovePadStick(static_cast<PadAxis>(e.id), e.position.x);
            break;
        case K::FocusLost:
        case K::FocusGained:
            break;
    }
}

bool Input::anyPadButton() const {
    return std::any_of(std::begin(padHeld), std::end(padHeld), [](bool h) { return h; });
}

void Input::AddPad(int padId) {
    Record({InputEvent::Kind::PadAdded, padId, {}});
    // Each id is listed once, which keeps padCount right and lets RemovePad erase a single entry.
    if (std::find(pads.begin(), pads.end(), padId) == pads.end()) pads.push_back(padId);
    pendingPadAdded = true;
}

void Input::RemovePad(int padId) {
    Record({InputEvent::Kind::PadRemoved, padId, {}});
    const auto it = std::find(pads.begin(), pads.end(), padId);
    if (it == pads.end()) return;
    pads.erase(it);
    pendingPadRemoved = true;
    if (!pads.empty()) return;
    // The last pad gone: nothing can still be held, and the menus go back to touch.
    for (std::size_t i = 0; i < kPadButtons; ++i)
        if (padHeld[i]) padPendingRelease[i] = true;
    // A centred stick makes the next SamplePad let go of the current stick zone.
    stick[0] = stick[1] = 0.0f;
    usingPad = false;
}

void Input::PressPadButton(PadButton b) {
    Record({InputEvent::Kind::PadPress, static_cast<int>(b), {}});
    padPendingPress[PadIndex(b)] = true;
    usingPad = true;
}

void Input::ReleasePadButton(PadButton b) {
    Record({InputEvent::Kind::PadRelease, static_cast<int>(b), {}});
    padPendingRelease[PadIndex(b)] = true;
}

// Does not set usingPad: a slight drift of the stick should not count as use, so SamplePad sets it
// only once there is a push.
void Input::MovePadStick(PadAxis axis, float value) {
    Record({InputEvent::Kind::PadStick, static_cast<int>(axis), {value, 0.0f}});
    // This must come before the clamp, which would let NaN through. An infinite value also becomes
    // 0, not 1.
    if (!std::isfinite(value)) value = 0.0f;
    stick[static_cast<std::size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

void Input::SamplePad(double realTime) {
    padAdded = pendingPadAdded;
    padRemoved = pendingPadRemoved;
    pendingPadAdded = pendingPadRemoved = false;
    SampleButtons(padPendingPress, padPendingRelease, padHeld, padPressedThisFrame, padReleasedThisFrame);

    const float x = stick[0], y = stick[1];
    auto along = [x, y](PadDirection d) {
        switch (d) {
            case PadDirection::Left:
                return -x;
            case PadDirection::Right:
                return x;
            case PadDirection::Up:
                return y;
            case PadDirection::Down:
                return -y;
            case PadDirection::None:
                break;
        }
        return 0.0f;
    };
    PadDirection zone = stickZone;
    // With the default thresholds, x = 0.6 enters Right, 0.4 stays there, and 0.2 lets go. A swing
    // straight from 0.6 to -0.6 leaves Right here and enters Left just below, in the same frame.
    if (zone != PadDirection::None && along(zone) < stickReleaseAt) zone = PadDirection::None;
    if (zone == PadDirection::None && std::max(std::abs(x), std::abs(y)) >= stickPressAt)
        zone = std::abs(x) >= std::abs(y) ? (x < 0 ? PadDirection::Left : PadDirection::Right)
                                          : (y > 0 ? PadDirection::Up : PadDirection::Down);
    std::fill(std::begin(pushed), std::end(pushed), false);
    // Only a change of zone is a push. None has to be excluded because its value, 4, lies past the
    // end of pushed.
    if (zone != stickZone && zone != PadDirection::None) pushed[static_cast<std::size_t>(zone)] = true;
    stickZone = zone;
    const std::pair<PadButton, PadDirection> dpad[] = {{PadButton::DpadLeft, PadDirection::Left},
                                                       {PadButton::DpadRight, PadDirection::Right},
                                                       {PadButton::DpadUp, PadDirection::Up},
                                                       {PadButton::DpadDown, PadDirection::Down}};
    for (const auto& [button, direction] : dpad)
        if (padPressedThisFrame[PadIndex(button)]) pushed[static_cast<std::size_t>(direction)] = true;
    if (std::any_of(std::begin(pushed), std::end(pushed), [](bool p) { return p; })) usingPad = true;

    const bool left = pushed[static_cast<std::size_t>(PadDirection::Left)];
    const bool right = pushed[static_cast<std::size_t>(PadDirection::Right)];
    // Left and right pushed in the same frame cancel out and leave an earlier waiting turn alone.
    // With the default window of 0.3, a push at 10.0 still waits at 10.25 and is dropped at 10.35,
    // unless TakePadTurn has cleared it first.
    if (left != right) {
        pendingTurn = left ? PadDirection::Left : PadDirection::Right;
        pendingTurnAt = realTime;
    } else if (pendingTurn != PadDirection::None && realTime - pendingTurnAt > padTurnWindow) {
        pendingTurn = PadDirection::None;
    }
}

std::string Input::PadState() const {
    unsigned held = 0;
    // Bit i stands for button i, so A (0) and Start (5) held together give 1 + 32 = 33.
    for (std::size_t i = 0; i < kPadButtons; ++i)
        if (padHeld[i]) held |= 1u << i;
    // Hexadecimal floats: the state comes back bit for bit.
    char text[160];
    std::snprintf(text, sizeof text, "%u %a %a %d %d %d %a", held, static_cast<double>(stick[0]),
                  static_cast<double>(stick[1]), static_cast<int>(stickZone), usingPad ? 1 : 0,
                  static_cast<int>(pendingTurn), pendingTurnAt);
    return text;
}

bool Input::RestorePadState(std::string_view text) {
    // sscanf needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    unsigned held = 0;
    double x = 0, y = 0, turnAt = 0;
    int zone = 0, using_ = 0, turn = 0;
    if (std::sscanf(copy.c_str(), "%u %la %la %d %d %d %la", &held, &x, &y, &zone, &using_, &turn, &turnAt) !=
        7)
        return false;
    const int none = static_cast<int>(PadDirection::None);
    // Everything is checked before the first member is written, so a refused text changes nothing.
    // With 12 buttons, a mask of 4095 passes and 4096 fails.
    if (held >> kPadButtons || zone < 0 || zone > none || turn < 0 || turn > none || !std::isfinite(x) ||
        !std::isfinite(y) || !std::isfinite(turnAt))
        return false;
    for (std::size_t i = 0; i < kPadButtons; ++i) padHeld[i] = (held >> i) & 1u;
    stick[0] = std::clamp(static_cast<float>(x), -1.0f, 1.0f);
    stick[1] = std::clamp(static_cast<float>(y), -1.0f, 1.0f);
    // Restoring the zone keeps a stick that was already held over from counting as a fresh push in
    // the first frame.
    stickZone = static_cast<PadDirection>(zone);
    usingPad = using_ != 0;
    pendingTurn = static_cast<PadDirection>(turn);
    // This time is compared with BeginFrame's realTime, so both must come from the same clock.
    pendingTurnAt = turnAt;
    return true;
}

void Input::ReleaseAll() {
    Record({InputEvent::Kind::ReleaseAll, 0, {}});
    for (auto& f : fingers) f.released = true;
    // Only held keys are marked, because a pending release stays set until a sample finds its key
    // held.
    for (std::size_t i = 0; i < kKeys; ++i)
        if (held[i]) pendingRelease[i] = true;
    // Going to the background lets go of the pad's buttons too (the stick is read as it stands).
    for (std::size_t i = 0; i < kPadButtons; ++i)
        if (padHeld[i]) padPendingRelease[i] = true;
}

void Input::BeginFrame(double realTime) {
    // Feeders run before any sampling so that their events belong to this frame. They must not
    // change the feeders list while it is being walked.
    for (auto& feed : feeders) feed(*this, realTime);

    SampleButtons(pendingPress, pendingRelease, held, pressedThisFrame, releasedThisFrame);
    SamplePad(realTime);
    // Swapping hands over this frame's text and drops the previous frame's, even when nothing was
    // typed.
    frameText.swap(pendingText);
    pendingText.clear();

    frameTouches.clear();
    for (auto& f : fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Tested before released, so a finger pressed and lifted between two frames shows Began
        // now and Ended in the next.
        if (f.began && !f.reported) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0.0f);
        } else if (f.released) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.position - f.lastSampled;
        } else {
            // Several moves within a frame add up: from x = 100 by way of 110 to 125 gives one
            // Moved with a delta of 25.
            t.deltaPosition = f.position - f.lastSampled;
            t.phase = (t.deltaPosition.x != 0.0f || t.deltaPosition.y != 0.0f) ? TouchPhase::Moved
                                                                               : TouchPhase::Stationary;
        }
        f.lastSampled = f.position;
        if (t.phase == TouchPhase::Ended || f.reported) f.began = false;
        f.reported = true;
        frameTouches.push_back(t);
    }
    // A finger reported as Ended is gone next frame; one lifted before its Began was seen
    // stays for one more frame so that both phases are visible.
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(),
                                 [this](const Finger& f) {
                                     for (const auto& t : frameTouches)
                                         if (t.fingerId == f.id && t.phase == TouchPhase::Ended) return true;
                                     return false;
                                 }),
                  fingers.end());

    // Read before pointerIsDown is overwritten, since the release below is the change from down to
    // up.
    const bool wasDown = pointerIsDown;
    // Fingers are kept in order of arrival, so the front touch is the oldest one listed. Its Ended
    // frame already counts as up.
    pointerIsDown = !frameTouches.empty() && frameTouches.front().phase != TouchPhase::Ended;
    // With no touches the pointer keeps its last position.
    if (!frameTouches.empty()) pointer = frameTouches.front().position;
    pointerPressed = !frameTouches.empty() && frameTouches.front().phase == TouchPhase::Began;
    pointerReleased = wasDown && !pointerIsDown;
}

}  // namespace lr::platform
