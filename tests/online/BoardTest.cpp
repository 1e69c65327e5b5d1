// The day's board as the server sends it and as RECORDS and --leaderboard show it: every field
// checked (a stranger on the way could send anything), the player's place, their neighbours
// and the top.
#include <gtest/gtest.h>

#include <string>

#include "online/Board.h"

using namespace lr;

namespace {

const char* kBoard = R"({"date":"2027-01-02","players":40,
  "top":[{"rank":1,"player":"aa","name":"Vroom","distance":9000,"replay":"s1"},
         {"rank":2,"player":"bb","name":"Zed","distance":8000,"replay":"s2"},
         {"rank":3,"player":"cc","name":"Kim","distance":7000,"replay":"s3"}],
  "you":{"rank":12,"percentile":72.5},
  "around":[{"rank":11,"player":"dd","name":"Ann","distance":3100,"replay":"s4"},
            {"rank":12,"player":"me","name":"Me\u001b[2J","distance":3000,"replay":"s5"},
            {"rank":13,"player":"ee","name":"Bo","distance":2900,"replay":"s6"}]})";

TEST(Board, ShowsThePlayersPlaceTheTopAndTheNeighbours) {
    std::string error;
    const auto board = online::ParseBoard(kBoard, error);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ(board->players, 40);
    ASSERT_TRUE(board->rank);
    const auto lines = online::BoardLines(*board, "me", 2);
    const std::vector<std::string> expected = {
        "You: #12 of 40 (top 30 %)", "1. Vroom  9,000 m", "2. Zed  8,000 m", "...", "11. Ann  3,100 m",
        // A name is shown as text: the terminal escape it carried is written out, not obeyed.
        "<color=#FFC107>12. Me\\x1b[2J  3,000 m  (you)</color>", "13. Bo  2,900 m"};
    EXPECT_EQ(lines, expected);
    // With room for the whole top, the neighbours inside it are not shown twice.
    EXPECT_EQ(online::BoardLines(*board, "me", 12).size(), 1u + 3u + 1u + 1u);
}

TEST(Board, AnUnknownPlayerSeesHowManyAreOnIt) {
    std::string error;
    const auto board = online::ParseBoard(R"({"date":"2027-01-02","players":1,"top":[]})", error);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ(online::BoardLines(*board, "", 10), std::vector<std::string>{"1 player on the board today"});
}

TEST(Board, AnythingButABoardIsRefused) {
    for (const char* body : {
             "", "[]", "not json",
             R"({"players":3})",                               // no date
             R"({"date":"2027-01-02","players":-1})",          // negative count
             R"({"date":"2027-01-02","players":"3"})",         // a string count
             R"({"date":"2027-01-02","players":3,"top":{}})",  // not a list
             R"({"date":"2027-01-02","players":3,"top":[{"rank":0,"name":"a","distance":1}]})",   // rank 0
             R"({"date":"2027-01-02","players":3,"top":[{"rank":1,"name":5,"distance":1}]})",     // a number
                                                                                                  // name
             R"({"date":"2027-01-02","players":3,"top":[{"rank":1,"name":"a","distance":-5}]})",  // negative
         }) {
        std::string error;
        EXPECT_FALSE(online::ParseBoard(body, error)) << body;
        EXPECT_FALSE(error.empty()) << body;
    }
}

TEST(Board, EveryReasonReadsInPlainWords) {
    for (const char* code :
         {"unknown-ticket", "ticket-used", "wrong-date", "too-large", "too-long", "bad-replay", "not-stock",
          "not-full-speed", "assisted-steering", "less-traffic", "too-much-cpu", "too-fast", "no-run",
          "summary-mismatch", "bad-token", "rate-limited"})
        EXPECT_EQ(online::ReasonText(code).find(code), std::string::npos) << code;
    EXPECT_EQ(online::ReasonText("brand-new"), "the server refused it (brand-new)");
}

}  // namespace
