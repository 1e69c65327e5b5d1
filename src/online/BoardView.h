#pragma once

#include "platform/core/Behaviour.h"

namespace lr::platform {
class SceneObject;
class TextLabel;
}  // namespace lr::platform

namespace lr::online {

// The day's board inside RECORDS, when the game has a server: asked for each time the panel
// opens (the board moves all day), shown in place of the best runs while BOARD is picked.
class BoardView : public platform::Behaviour {
public:
    // authored
    platform::SceneObject* bestRuns = nullptr;  // the panel's own list, hidden under the board
    platform::SceneObject* boardPanel = nullptr;
    platform::TextLabel* boardText = nullptr;
    platform::TextLabel* toggleCaption = nullptr;
    // The rows of the board that fit on the panel: the player's line, the top, the neighbours.
    int topRows = 10;

    // run-time
    bool showingBoard = true;
    unsigned shownSerial = ~0u;

    void OnEnable() override;
    void OnUpdate() override;
    // BOARD / BEST RUNS.
    void Toggle();
    // Shows what the client has (loading, the board, or why there is none).
    void Refresh();
};

// The one short line the client has for the player, on the screen it is built on.
class ClientNotice : public platform::Behaviour {
public:
    // authored
    platform::TextLabel* text = nullptr;
    // How long a line stays.
    float seconds = 6;

    // run-time
    unsigned shownSerial = 0;
    float shownFor = 0;

    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace lr::online
