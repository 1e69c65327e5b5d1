#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lr::online {

// The day's board as the server gives it (GET /v1/boards/DATE?around=PLAYER).
struct BoardEntry {
    int rank = 0;
    std::string player;
    std::string name;
    int distance = 0;
    std::string replay;  // the submission whose replay GET /v1/replays/ID gives
};

struct Board {
    std::string date;
    int players = 0;
    std::vector<BoardEntry> top;
    std::vector<BoardEntry> around;
    std::optional<int> rank;  // the player's own, when on the board
    double percentile = 0;
};

// Nothing and why when the body is not a board (anything the server or a stranger on the way
// could send: every field is checked, names are kept as text only).
std::optional<Board> ParseBoard(const std::string& body, std::string& error);

// The board as the RECORDS screen and --leaderboard show it: the player's rank and share,
// their neighbours and the top, one line each. `you` is the player's id (marks their line).
std::vector<std::string> BoardLines(const Board& board, const std::string& you, std::size_t topRows);

// What a rejection's reason code means, in a player's words.
std::string ReasonText(const std::string& code);

}  // namespace lr::online
