#pragma once

#include <array>
#include <glm/vec3.hpp>

#include "platform/core/Behaviour.h"
#include "platform/store/SettingsStore.h"

namespace lr::platform {
class ImageView;
class SceneObject;
class TextLabel;
class Camera;
}  // namespace lr::platform

namespace lr::run {

class GameManager;
class Player;

// The sounds of a run that tell the player something, each as a short cue on the screen for
// those who cannot hear them: shown while the effects are off, or whenever the captions
// switch is on.
enum class Cue { HelicopterApproach, RocketLockOn, RocketLaunch, BoostEnd };
// Where the sound comes from, as the picture shows it.
enum class CueSide { Left, Centre, Right, Behind };

// The run's captions: a few lines low on the screen, each shown for `lineSeconds` with an
// arrow to the side the sound comes from. The helicopter's approach and
// the boost's end are noticed here from the run's state; the rockets post their own cues.
class Captions : public platform::Behaviour {
public:
    static constexpr int kLines = 3;

    // authored
    GameManager* gameManager = nullptr;
    Player* player = nullptr;
    platform::Camera* camera = nullptr;
    std::array<platform::SceneObject*, kLines> lines{};
    std::array<platform::TextLabel*, kLines> texts{};
    std::array<platform::ImageView*, kLines> strips{};  // behind each line's words
    // The lines' place at their first size, in canvas units from the bottom edge (each line's
    // box and gap grow with the caption size), and their words' size.
    float firstLineBottom = 100;
    float lineHeight = 76;
    float lineGap = 12;
    float fontSize = 42;
    float lineSeconds = 2.0f;
    // A boost is over once its extra speed has fallen to this (the trail stops with it).
    float boostOverSpeed = 10.0f;

    // Shows the cue when captions are wanted now; `at` places it (nullptr: at the listener).
    // A cue already shown from the same side takes its line again rather than a second one.
    void Post(Cue cue, const glm::vec3* at = nullptr);
    // The same, from anywhere in the run's world (nothing happens in a world without captions).
    static void PostIn(platform::World& world, Cue cue, const glm::vec3* at = nullptr);

    CueSide SideOf(const glm::vec3& at) const;
    // What the line of a cue reads.
    static const char* Words(Cue cue);
    // Writes the whole line into `text`: the words and the side they come from. In play it
    // allocates nothing (the label keeps room for a line).
    static void WriteLine(platform::TextLabel& text, Cue cue, CueSide side);

    void OnStart() override;
    void OnUpdate() override;
    // The lines' size and backdrop from the settings (the caption size and background, high
    // contrast); nothing is done while they stay as they were.
    void ApplyLook();

private:
    struct Line {
        Cue cue = Cue::HelicopterApproach;
        CueSide side = CueSide::Centre;
        float left = 0;  // seconds it still shows; 0: free
    };
    std::array<Line, kLines> shown{};
    int appliedSize = -1, appliedBackground = -1, appliedContrast = -1;
    platform::SettingsWatch lookWatch;
    bool sawWarning = false;
    bool boosting = false;
    void Show(Cue cue, CueSide side);
    void Write(std::size_t line, Cue cue, CueSide side);
};

}  // namespace lr::run
