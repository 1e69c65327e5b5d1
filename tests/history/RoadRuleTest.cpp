// The road rule travels with every replay: runs recorded before walls were mended play back on
// the road they met, and new runs on the mended one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/ReplayWorld.h"
#include "history/RunLog.h"
#include "platform/replay/Replay.h"
#include "platform/store/Base64.h"
#include "support/HistoryFixture.h"

using namespace lr;

namespace {

// Exported (--export-replay) by the build before the mend: an expert autopilot run of seed 122,
// which met a wall at about 40 s and crashed in it at 41.6 s, and a run of the daily road of
// 2026-05-01.
constexpr const char* kSeed122 =
    "TFJSUAEA2DYAAH3IjS142u3bMW/"
    "TQBQHcF8SWrdIiVQYWokhDEgVGPR8Z7tpoKpQKFsnysLm2mdyUmtbPiNSqUMHJNpPgGBHIDGwsvIJWBALHwJWNi6JjARi6Emw/"
    "aO8X17evTy9xPIYtf7wfbD76atz/"
    "sfJ9gf3pOcw91BprYpcs+27k50HO0+3to598gKahudzEx7xwPNDUxmQx8N5hU9bTGpCmBL3qNcu4/QK9WlC5Y1fL0F/"
    "FrM37TjVC5nKlR67qdJ1nCeywwUNLiSFynVLREs6LsuxqqRmtLBfFLo2iTnNp4XlsTxQSVHWsrqYF3W/"
    "knEylumynJSyUnI2zGy5qKX5QKqXAv9WZHYk7so8lWl//"
    "2ixruIsU0k7iStG7pPycRWnUvf8ofkGJgITYkjufEeZXubEN26Sb557nA95NAzFo46W5sQPB2KwGQlBwo8oDMOIh98usbPT0zsAAAAAA"
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAADgX7DHnBXHeT5ynO8j1lpp/hfT/U/Vj8wczMpvR4x1hXjRpFn2Zp62uk3z/"
    "d96X708bNJA7P7Z+6xj0XzNYokfzGLwqsXgwqJ302KH1zYLv7O5HrctBl+1mHvdonfdYofPNr8EWSzxpWXRvNbcCMG9v90e56j+"
    "BFEXJ0c=";
constexpr const char* kDaily20260501 =
    "TFJSUAEAGRMAAOditsZ42u2Yv27UQBDGvXfJxbmgi5KgVClc0cQX7R+"
    "v4zvlFMFBgaJISFCl23jXdytytuV1pItEEdFwPAGCF0gegZq3SEFBSccjMDhyJBBFXFCx1s5vZ7/9NJrRdu5/P/9y8/Xbwrn/"
    "d3n42b1cd5A708boLDXo4PH8+Ytnk9HoDSU+xdgnEOzX7mMa+"
    "pHPIYWgPiZwxHATwSmsDBvtXMgd7OE5znfvtsCrojq0hTSdRKfaTJel0GcXXQpl+"
    "5j3MVkqMiEfVKpnykKJmSu1KUUaqzbHbDnOdGpahKwakedTXSiDcOc0y0wJCdymIOx3p+"
    "pMx1leqmItzUoPysRTJbtqnqtCq6oW5StGgV+"
    "aVUL3MIchiKtSqaR3erFSFiJJdNyORYGwe55PCiGVWSdDGBMigGBD7N4OoeRDGGAfuof1itIhDYc8OlkySsmtQRSyAEc8CimPaMAHjL3"
    "toPeLxYGFhYWFhYWFhYWFhYWFxX+DCDmbjvNu7Dg/"
    "xqi1Wf+T6P0jdQB6pV6PEep9+jir04Ad36atXu198puXsQ91miRXf3rXGni3GvTwuoF31KCHRw28Lxv0cNSg7qRB3e36NYOnf3vje6g/"
    "Aa3KRhU=";

platform::Replay Decoded(const std::string& base64) {
    const auto bytes = platform::Base64Decode(base64);
    EXPECT_TRUE(bytes);
    std::string error;
    auto replay = platform::Replay::Decode(bytes ? std::string(bytes->begin(), bytes->end()) : "", error);
    EXPECT_TRUE(replay) << error;
    return replay ? *replay : platform::Replay{};
}

// The run as played back, or nothing when the recorded frames ran out before it was saved.
std::optional<history::RunRow> PlayedBack(platform::Replay replay) {
    std::string error;
    auto world = app::ReplayWorld::Create(std::move(replay), error);
    EXPECT_TRUE(world) << error;
    if (!world) return std::nullopt;
    world->RunToEnd();
    return world->result();
}

history::RunRow Replayed(platform::Replay replay) {
    const auto row = PlayedBack(std::move(replay));
    EXPECT_TRUE(row) << "the replay never reached the save";
    return row ? *row : history::RunRow{};
}

}  // namespace

TEST(RoadRule, ReplaysRecordedBeforeTheMendPlayBackExactly) {
    for (const char* base64 : {kSeed122, kDaily20260501}) {
        const platform::Replay old = Decoded(base64);
        EXPECT_EQ(old.Tag("road rule"), "");
        EXPECT_EQ(history::RunLog::RoadRuleOf(old), 1);
        const history::RunRow recorded = history::SummaryOf(old);
        const history::RunRow replayed = Replayed(old);
        EXPECT_TRUE(app::SameRun(recorded, replayed))
            << "recorded " << app::RunSummaryLine(recorded) << "\nreplayed " << app::RunSummaryLine(replayed);
    }
}

TEST(RoadRule, AnOldReplayOnTheMendedRoadIsAnotherRun) {
    // The rule is what keeps it exact: the same input on the mended road meets other traffic.
    platform::Replay old = Decoded(kSeed122);
    const history::RunRow recorded = history::SummaryOf(old);
    old.SetTag("road rule", std::to_string(history::RunLog::kRoadRule));
    // The car that crashed in the wall drives on past it, beyond the end of the recording.
    const auto mended = PlayedBack(old);
    EXPECT_TRUE(!mended || !app::SameRun(recorded, *mended));
}

TEST(RoadRule, NewRunsCarryTheMendedRuleAndPlayBackOnIt) {
    app::Options options;
    options.profilePath = test::HistoryScratch("road-rule.sqlite3");
    test::WriteProfile(options.profilePath, {});
    options.seed = 122;
    options.adsMode = "off";
    const auto rows = test::PlayRuns(options, 1);
    ASSERT_EQ(rows.size(), 1u);
    std::string error;
    const auto replay = platform::Replay::Decode(rows[0].replay, error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->Tag("road rule"), std::to_string(history::RunLog::kRoadRule));
    EXPECT_TRUE(app::SameRun(rows[0], Replayed(*replay)));
}

TEST(RoadRule, AnUnreadableRuleCountsAsTheOldOne) {
    platform::Replay r;
    for (const char* text : {"", "x", "2x", "0", "-3"}) {
        r.SetTag("road rule", text);
        EXPECT_EQ(history::RunLog::RoadRuleOf(r), 1) << text;
    }
    r.SetTag("road rule", "2");
    EXPECT_EQ(history::RunLog::RoadRuleOf(r), 2);
}
