#pragma once

#include <memory>
#include <string>
#include <vector>

#include "menu/SmallAlert.h"
#include "platform/ads/AdsSystem.h"
#include "platform/ads/LocalAdService.h"
#include "platform/anim/AnimationController.h"
#include "platform/core/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/ButtonView.h"
#include "platform/ui/LayoutRect.h"
#include "platform/ui/TextLabel.h"
#include "profile/GlobalController.h"
#include "run/GameManager.h"
#include "run/Player.h"
#include "run/UIManager.h"
#include "support/GameFixture.h"

namespace lr::test {

// A store that remembers every write, in order, passing it on to the store it wraps.
class RecordingStore : public platform::SettingsStore {
public:
    explicit RecordingStore(std::unique_ptr<platform::SettingsStore> inner) : inner(std::move(inner)) {}
    std::vector<std::string> writes;

    int GetInt(std::string_view key, int defaultValue = 0) override {
        return inner->GetInt(key, defaultValue);
    }
    void SetInt(std::string_view key, int value) override {
        writes.emplace_back(key);
        inner->SetInt(key, value);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) override {
        return inner->GetString(key, defaultValue);
    }
    void SetString(std::string_view key, std::string_view value) override {
        writes.emplace_back(key);
        inner->SetString(key, value);
    }
    bool HasKey(std::string_view key) override { return inner->HasKey(key); }
    void DeleteKey(std::string_view key) override { inner->DeleteKey(key); }
    bool Transaction(const std::function<void()>& body) override {
        writes.emplace_back("(begin)");
        const bool kept = inner->Transaction(body);
        writes.emplace_back("(end)");
        return kept;
    }

protected:
    // Never reached: a Transaction is the inner store's.
    void BeginLevel(int) override {}
    bool KeepLevel(int) override { return false; }
    void UndoLevel(int) override {}

private:
    std::unique_ptr<platform::SettingsStore> inner;
};

// The game scene with its run screens, the road cleared so the car only crashes when a test
// says so. Crash() ends the run at a chosen distance; the helpers step the end-of-run screens.
class EndRunFixture {
public:
    GameFixture f;

    explicit EndRunFixture(GameFixture::Setup setup = {}) : f(std::move(setup)) {
        f.Frames(2);
        f.ClearRoad();
    }

    run::GameManager& game() { return f.game(); }
    run::UIManager& ui() { return *game().uiManager; }
    profile::GlobalController& global() { return f.global(); }
    platform::AnimationController& screens() { return *ui().animator; }
    menu::SmallAlert& alert() { return *ui().smallAlert; }
    platform::SettingsStore& store() { return *f->store; }

    // Swaps in a store that records the writes from now on.
    RecordingStore& RecordWrites() {
        auto recording = std::make_unique<RecordingStore>(std::move(f->store));
        RecordingStore& r = *recording;
        f->store = std::move(recording);
        return r;
    }

    platform::LocalAdService& InstallAds(platform::LocalAdService::Mode mode, bool initialise = true) {
        auto ads = std::make_unique<platform::LocalAdService>(mode);
        ads->log = &f->log;
        if (initialise) ads->Initialize("test", true);
        auto& installed =
            static_cast<platform::LocalAdService&>(platform::InstallAds(f.world(), std::move(ads)));
        return installed;
    }

    // Completes active mission `index` with these rewards (as its progress would).
    void Complete(std::size_t index, int coins, int exp, missions::Rarity rarity) {
        auto& mission = global().activeMissions.at(index);
        mission.completed = true;
        mission.selectedDifficultyGoals.coinsReward = coins;
        mission.selectedDifficultyGoals.expReward = exp;
        mission.rarity = rarity;
    }

    // The run's coins, credited to the balance as pickups are.
    void CollectCoins(int n) {
        for (int i = 0; i < n; ++i) game().Collected("coins");
    }

    void Crash(int distance) {
        game().distanceTraveled = distance;
        f.player().Dead();
    }

    bool RunUntil(const std::function<bool()>& done, double seconds = 30) {
        return f.RunUntil(done, seconds);
    }
    bool ScreenIs(const char* state) { return screens().IsState(state) && !screens().IsInTransition(); }

    // A tap on a widget through the input path: press this frame, lift the next.
    void Tap(platform::SceneObject& widget) {
        const glm::vec2 at = widget.Get<platform::LayoutRect>()->screenRect().center();
        f->input.PressTouch(3, at);
        f.Frames(1);
        f->input.ReleaseTouch(3);
        f.Frames(1);
    }
    void TapButton(platform::ButtonView& button) { Tap(button.object()); }
    // A touch away from every button, held for a frame.
    void TouchScreen() {
        f->input.PressTouch(4, {10, 10});
        f.Frames(1);
        f->input.ReleaseTouch(4);
        f.Frames(1);
    }

    std::string HighScoreText() {
        auto* object = ui().object().FindInDescendants("High Score");
        return object ? object->Get<platform::TextLabel>()->text() : "<none>";
    }
};

}  // namespace lr::test
