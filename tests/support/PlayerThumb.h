#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <string>

#include "content/Scenes.h"
#include "platform/core/World.h"
#include "platform/store/ProfileFile.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "support/TestWorld.h"

namespace lr::test {

// A player's thumb on the real program: taps on what is on screen, one frame down, one up.
class Thumb {
public:
    TestWorld world;

    // The program's three scenes on the profile file at `profilePath`; `prepare` may write
    // keys before the first scene boots.
    explicit Thumb(const std::string& profilePath,
                   const std::function<void(platform::SettingsStore&)>& prepare = {}) {
        world->store = platform::OpenProfileStore(profilePath, world->log);
        if (prepare) prepare(*world->store);
        content::RegisterScenes(*world);
        world->scenes.LoadScene(0);
        world->FlushSceneLoad();
        if (world->scenes.loadPending()) world->FlushSceneLoad();
    }

    // The first object, anywhere, at the end of this path ("Dead Buttons/Garage": an object
    // "Dead Buttons" with a child "Garage"), when it is on screen.
    platform::SceneObject* Visible(const std::string& path) {
        const auto slash = path.find('/');
        const std::string first = path.substr(0, slash);
        const std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        for (const auto& root : world->Roots()) {
            if (!root->activeInHierarchy()) continue;
            platform::SceneObject* start = root->name == first ? root.get() : root->FindInDescendants(first);
            platform::SceneObject* found = start && !rest.empty() ? start->Find(rest) : start;
            if (found && found->activeInHierarchy()) return found;
        }
        return nullptr;
    }
    // A button that would take a tap now.
    platform::SceneObject* Pressable(const std::string& path) {
        platform::SceneObject* object = Visible(path);
        auto* button = object ? object->Get<platform::ButtonView>() : nullptr;
        return button && button->interactable ? object : nullptr;
    }

    void Tap(glm::vec2 at) {
        world->input.PressTouch(0, at);
        world.Frames(1);
        world->input.ReleaseTouch(0);
        world.Frames(1);
    }
    void Tap(platform::SceneObject& widget) {
        Tap(widget.Get<platform::LayoutRect>()->screenRect().center());
    }
    // Waits (up to `seconds` of real time) for the named button, then taps it.
    bool TapWhenReady(const std::string& path, double seconds = 5) {
        // Nothing takes a tap while the scene's curtain is down.
        if (!Until([&] { return Pressable(path) != nullptr && !Visible("Fader/Curtain"); }, seconds))
            return false;
        world.Seconds(0.1);
        Tap(*Pressable(path));
        return true;
    }
    bool Until(const std::function<bool()>& done, double seconds) {
        const double end = world->time.realtimeSinceStartup + seconds;
        while (!done()) {
            if (world->time.realtimeSinceStartup > end) return false;
            world.Frames(1);
        }
        return true;
    }
    // The scene that a fade under way will load, once it is there.
    bool InScene(int index) {
        return Until([&] { return world->scenes.activeSceneIndex() == index; }, 5) &&
               Until([&] { return Visible("Fader/Curtain") == nullptr; }, 2);
    }

    // From the dead screen to its buttons: alerts answered no, rank screens moved on, taps
    // hurry the counting, until the run's coins are in the balance and the buttons work.
    bool ThroughTheTallies() {
        return Until(
            [&] {
                if (auto* decline = Pressable("Small Alert/Panel/Buttons/Cancel"))
                    Tap(*decline);
                else if (auto* ok = Pressable("Small Alert/Panel/Buttons/Confirm"))
                    Tap(*ok);
                else if (auto* next = Pressable("Rank Up/Next Button"))
                    Tap(*next);
                else if (!Pressable("Dead Buttons/Garage"))
                    Tap({540, 1440});
                auto* runCoins = Visible("Run Coins");
                const bool tallied = !runCoins || runCoins->Get<platform::TextLabel>()->text().empty();
                return tallied && Pressable("Dead Buttons/Garage") != nullptr;
            },
            60);
    }

    profile::GlobalController& global() { return *profile::GlobalController::instance; }
};

}  // namespace lr::test
