#include "platform/input/Input.h"

#include <algorithm>

namespace lr::platform {

bool Input::anyKey() const {
    return std::any_of(std::begin(held), std::end(held), [](bool h) { return h; });
}

Input::Finger* Input::FindFinger(int id) {
    for (auto& f : fingers)
        if (f.id == id && !f.released) return &f;
    return nullptr;
}

void Input::PressTouch(int fingerId, glm::vec2 position) {
    Record({InputEvent::Kind::TouchPress, fingerId, position});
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

void Input::ReleaseTouch(int fingerId) {
    Record({InputEvent::Kind::TouchRelease, fingerId, {}});
    if (Finger* f = FindFinger(fingerId)) f->released = true;
}

void Input::PressKey(Key k) {
    Record({InputEvent::Kind::KeyPress, static_cast<int>(k), {}});
    pendingPress[Index(k)] = true;
}
void Input::ReleaseKey(Key k) {
    Record({InputEvent::Kind::KeyRelease, static_cast<int>(k), {}});
    pendingRelease[Index(k)] = true;
}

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
            screenWidth = e.id;
            screenHeight = static_cast<int>(e.position.x);
            break;
        case K::FocusLost:
        case K::FocusGained:
            break;
    }
}

void Input::ReleaseAll() {
    Record({InputEvent::Kind::ReleaseAll, 0, {}});
    for (auto& f : fingers) f.released = true;
    for (std::size_t i = 0; i < kKeys; ++i)
        if (held[i]) pendingRelease[i] = true;
}

void Input::BeginFrame(double realTime) {
    for (auto& feed : feeders) feed(*this, realTime);

    for (std::size_t i = 0; i < kKeys; ++i) {
        pressedThisFrame[i] = pendingPress[i] && !held[i];
        // A key pressed and released between two frames still counts as pressed in this one and
        // released in the next.
        releasedThisFrame[i] = pendingRelease[i] && held[i] && !pendingPress[i];
        if (pendingPress[i]) held[i] = true;
        if (releasedThisFrame[i]) {
            held[i] = false;
            pendingRelease[i] = false;
        }
        pendingPress[i] = false;
    }

    frameTouches.clear();
    for (auto& f : fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        if (f.began && !f.reported) {
            t.phase = TouchPhase::Began;
            t.deltaPosition = glm::vec2(0.0f);
        } else if (f.released) {
            t.phase = TouchPhase::Ended;
            t.deltaPosition = f.position - f.lastSampled;
        } else {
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

    const bool wasDown = pointerIsDown;
    pointerIsDown = !frameTouches.empty() && frameTouches.front().phase != TouchPhase::Ended;
    if (!frameTouches.empty()) pointer = frameTouches.front().position;
    pointerPressed = !frameTouches.empty() && frameTouches.front().phase == TouchPhase::Began;
    pointerReleased = wasDown && !pointerIsDown;
}

}  // namespace lr::platform
