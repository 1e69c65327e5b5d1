/*
 * Puts the leaderboard client's state on screen by comparing serial numbers on each update and
 * redrawing when the client's differs from the one last shown. BoardView asks for today's board
 * when enabled and at once draws what the client already holds; later changes reach it through
 * OnUpdate. ClientNotice follows a single line of text the same way and clears it after a set
 * time.
 */
#include "online/BoardView.h"

#include "history/DailyRoad.h"
#include "online/LeaderboardClient.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/i18n/Language.h"
#include "platform/ui/TextLabel.h"

namespace lr::online {

namespace {

using platform::i18n::Tr;

// Unchanged text is not set again; ClientNotice leans on this, as it asks for the empty text on
// every update once a line has expired.
void Say(platform::TextLabel* label, const std::string& text) {
    if (label && label->text() != text) label->SetText(text);
}

}  // namespace

void BoardView::OnEnable() {
    auto* client = Client(world());
    if (!client) return;
    client->RequestBoard(history::TodayUtc(), client->playerId(world()));
    shownSerial = ~0u;
    Refresh();
}

void BoardView::OnUpdate() {
    if (auto* client = Client(world()); client && client->boardSerial() != shownSerial) Refresh();
}

void BoardView::Toggle() {
    showingBoard = !showingBoard;
    Refresh();
}

void BoardView::Refresh() {
    auto* client = Client(world());
    // Without a client the best runs stay visible whichever view is picked.
    if (bestRuns) bestRuns->SetActive(!showingBoard || !client);
    if (boardPanel) boardPanel->SetActive(showingBoard && client);
    Say(toggleCaption, showingBoard ? Tr("BEST RUNS") : Tr("BOARD"));
    if (!client) return;
    shownSerial = client->boardSerial();
    std::string text;
    // The loading text is for a client that holds no board at all. A board of another UTC day is
    // not drawn; the client's problem or a plain notice takes its place.
    if (client->boardLoading() && !client->board()) {
        text = Tr("Fetching today's board...");
    } else if (!client->board() || client->board()->date != history::TodayUtc()) {
        text = client->boardProblem().empty() ? Tr("No board for today yet") : client->boardProblem();
    } else {
        for (const auto& line :
             BoardLines(*client->board(), client->playerId(world()), static_cast<std::size_t>(topRows))) {
            if (!text.empty()) text += '\n';
            text += line;
        }
        // An older board while a fresher one is on its way, or could not come.
        if (!client->boardProblem().empty())
            text += "\n<color=#90A4AE>" + client->boardProblem() + "</color>";
    }
    Say(boardText, text);
}

void ClientNotice::OnStart() {
    // The last line is shown once more on a new screen: it may have come during the run.
    if (text) text->SetText("");
}

void ClientNotice::OnUpdate() {
    auto* client = Client(world());
    if (!client || !text) return;
    if (client->lineSerial() != shownSerial) {
        shownSerial = client->lineSerial();
        shownFor = 0;
        Say(text, client->line());
    }
    shownFor += world().time.unscaledDeltaTime;
    if (shownFor > seconds) Say(text, "");
}

}  // namespace lr::online
