// The job table's promise on both databases: a claimed job whose worker died is taken again
// once its lease runs out, and its verdict is recorded exactly once, however many workers race.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "Harness.h"
#include "server/Store.h"

namespace lr::servertest {
namespace {

using server::Store;

class Jobs : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            url = "sqlite:" + dir.path() + "/jobs.db";
        } else {
            Postgres* pg = SharedPostgres();
            if (!pg) GTEST_SKIP() << "PostgreSQL 15 is not installed (scripts/setup installs it)";
            url = pg->NewDatabase();
        }
        pool = std::make_unique<server::Pool>(url);
        store = std::make_unique<Store>(*pool);
        store->Migrate();
    }
    // A pending submission of a new player for `date`.
    std::string Pending(const std::string& date, const std::string& id) {
        const auto p = store->CreatePlayer("", 1000);
        const auto ticket = store->IssueTicket(p.id, date, 1000);
        server::SubmissionState state;
        EXPECT_EQ(store->Submit(p.id, id, ticket, date, "replay bytes", "{}", 2000, state),
                  Store::Submitted::New);
        EXPECT_EQ(state.status, "pending");
        return p.id;
    }
    TempDir dir;
    std::string url;
    std::unique_ptr<server::Pool> pool;
    std::unique_ptr<Store> store;
};

TEST_P(Jobs, AKilledWorkersJobIsTakenAgainAndDecidedOnce) {
    const std::string player = Pending("2027-01-02", "job-one");
    // Migrating again (a second process starting) changes nothing.
    store->Migrate();
    EXPECT_EQ(store->SchemaVersion(), 1);

    const auto first = store->Claim("worker-a", 10'000, 1'000);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->submission, "job-one");
    EXPECT_EQ(first->replay, "replay bytes");
    EXPECT_EQ(first->player, player);
    // Held while the lease lasts; worker-a then "dies" and the job goes to worker-b.
    EXPECT_FALSE(store->Claim("worker-b", 10'500, 1'000));
    const auto second = store->Claim("worker-b", 11'001, 1'000);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->attempts, 2);

    const server::Verdict accepted{true, "", 1234};
    // The late first worker may not decide any more; the second decides once.
    EXPECT_FALSE(store->Finish(*first, "worker-a", accepted, 11'100));
    EXPECT_TRUE(store->Finish(*second, "worker-b", accepted, 11'200));
    EXPECT_FALSE(store->Finish(*second, "worker-b", accepted, 11'300));
    EXPECT_FALSE(store->Claim("worker-c", 99'000, 1'000));
    EXPECT_EQ(store->PendingJobs(), 0);

    const auto board = store->BoardOf("2027-01-02", player);
    EXPECT_EQ(board.players, 1);
    ASSERT_EQ(board.top.size(), 1u);
    EXPECT_EQ(board.top[0].distance, 1234);
    EXPECT_EQ(board.rank, 1);
    EXPECT_EQ(store->Submission(player, "job-one")->status, "accepted");
}

TEST_P(Jobs, RacingWorkersDecideEveryJobExactlyOnce) {
    constexpr int kJobs = 60;
    for (int i = 0; i < kJobs; ++i) Pending("2027-01-03", "race-" + std::to_string(i));
    std::atomic<int> decided{0};
    std::mutex lock;
    std::multiset<std::string> claimed;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            const std::string owner = "racer-" + std::to_string(w);
            // Every claim is at the same moment with a long lease: no job may go to two workers.
            while (auto job = store->Claim(owner, 50'000, 600'000)) {
                {
                    std::lock_guard hold(lock);
                    claimed.insert(job->submission);
                }
                if (store->Finish(*job, owner, {true, "", 100 + w}, 50'001)) ++decided;
            }
        });
    }
    for (auto& t : workers) t.join();
    EXPECT_EQ(decided.load(), kJobs);
    EXPECT_EQ(claimed.size(), static_cast<std::size_t>(kJobs));
    EXPECT_EQ(std::set<std::string>(claimed.begin(), claimed.end()).size(), static_cast<std::size_t>(kJobs));
    EXPECT_EQ(store->BoardOf("2027-01-03", "").players, kJobs);
}

INSTANTIATE_TEST_SUITE_P(Server, Jobs, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace lr::servertest
