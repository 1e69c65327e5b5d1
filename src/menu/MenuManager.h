#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ObjectTemplate.h"
#include "platform/core/StagedRoutine.h"

namespace lr::platform {
class SceneObject;
class ScrollView;
class TextLabel;
}  // namespace lr::platform

namespace lr::menu {

class Fader;

// The main menu: version and credit, the elements' fade, the three active missions, the
// privacy-policy panel, and the way on to the run or the garage.
class MenuManager : public platform::Behaviour {
public:
    // authored
    // Each carries an AnimationController with the booleans "Default Fade Out" and "Fade In".
    std::vector<platform::SceneObject*> menuElements;
    Fader* fader = nullptr;
    platform::TextLabel* version = nullptr;
    platform::TextLabel* dev = nullptr;
    platform::SceneObject* alert = nullptr;  // the privacy-policy panel
    platform::ScrollView* scrollRect = nullptr;
    platform::SceneObject* missionsContainer = nullptr;
    platform::ObjectTemplate missionRowTemplate;  // root carries a MissionUI

    void OnStart() override;

    // Buttons.
    void StartGame();
    void GoToGarage();
    void OpenPrivacyPolicy();
    void ClosePrivacyPolicy();

private:
    void FadeElements();
    void Leave(int scene);
    platform::StagedRoutine SwitchScenes(int scene);

    // run-time: the first of start and garage wins; a second tap while the menu is already
    // on its way out would otherwise send the fader somewhere else halfway through.
    bool leaving = false;
};

}  // namespace lr::menu
