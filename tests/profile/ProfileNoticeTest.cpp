// The line over every screen that tells the player the profile is not being saved: there for a
// profile that cannot be used or written, over each scene, and gone again once saves resume.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/GameWorld.h"
#include "app/Options.h"
#include "platform/core/World.h"
#include "platform/store/SqliteStore.h"
#include "platform/ui/TextLabel.h"
#include "profile/ProfileNotice.h"
#include "support/TempDir.h"

using namespace lr;
namespace fs = std::filesystem;

namespace {

struct Shown {
    bool visible = false;
    std::string text;
};

// A missing notice, panel or label gives the default Shown, hidden with empty text, which is also
// how a quiet notice reads. The text is held as a string of its own, so the result stays usable
// after the world is gone.
Shown NoticeOf(platform::World& world) {
    auto* notice = world.FindObjectOfType<profile::ProfileNotice>(true);
    if (!notice || !notice->panel || !notice->text) return {};
    return {notice->panel->activeInHierarchy(), notice->text->text()};
}

app::GameWorld Start(const std::string& profile, const char* scene) {
    app::Options o;
    o.headless = true;
    o.quiet = true;
    o.profilePath = profile;
    o.seed = 3;
    o.scene = scene;
    app::GameWorld game = app::BuildGameWorld(o);
    game.world->log.echo = false;
    for (int i = 0; i < 5; ++i) game.world->Tick(1.0f / 60.0f);
    return game;
}

// The assertion needs a void function and on failure leaves only this one, so the caller carries
// on. The store is declared after the log it was opened with and is therefore destroyed first; by
// the return the file is closed and can be reopened or edited.
void MakeProfile(const std::string& path) {
    platform::Log log;
    log.echo = false;
    std::string whyNot;
    auto store = platform::SqliteStore::Open(path, log, whyNot);
    ASSERT_TRUE(store) << whyNot;
    store->SetInt("coins", 900);
    store->SetInt("tutorial", 1);
}

}  // namespace

TEST(ProfileNotice, SaysOnEveryScreenWhenTheProfileCannotBeUsedOrWritten) {
    test::TempDir dir;
    struct Case {
        const char* what;
        // Runs inside the loop below, so each profile is made just before its own sessions.
        std::function<std::string()> make;  // the profile path
        const char* line;                   // the start of the line; empty: no line
        int coins;                          // what the session starts with
    };
    const std::vector<Case> cases{
        {"a usable profile",
         [&] {
             MakeProfile(dir.File("ok.sqlite3"));
             return dir.File("ok.sqlite3");
         },
         "", 900},
        {"a folder",
         [&] {
             fs::create_directories(dir.File("folder.sqlite3"));
             return dir.File("folder.sqlite3");
         },
         "Profile not loaded (it is a folder, not a file)", 0},
        {"a header that forbids writing",
         [&] {
             const std::string path = dir.File("header.sqlite3");
             MakeProfile(path);
             std::string bytes;
             {
                 // The inner block closes the reader before the same path is truncated for
                 // writing.
                 std::ifstream in(path, std::ios::binary);
                 bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
             }
             // Offset 18 of an SQLite header is the write version. A value above 2 makes the
             // database read-only while the untouched read version at offset 19 still lets it be
             // read, hence 900 coins here and not 0.
             bytes[18] = 5;
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
             return path;
         },
         "Profile is read-only", 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = c.make();
        // The profile is made once per case, so all three scenes open the same file, each after
        // the previous world is destroyed.
        for (const char* scene : {"menu", "garage", "game"}) {
            SCOPED_TRACE(scene);
            app::GameWorld game = Start(path, scene);
            const Shown shown = NoticeOf(*game.world);
            EXPECT_EQ(shown.visible, *c.line != '\0') << shown.text;
            // Searching back from position 0 can match only at the start, so this is a prefix
            // test. An empty prefix matches whatever the text is, which leaves the usable profile
            // to the visibility check above.
            EXPECT_EQ(shown.text.rfind(c.line, 0), 0u) << shown.text;
            EXPECT_EQ(game.world->store->GetInt("coins"), c.coins);
        }
    }
}

TEST(ProfileNotice, ComesWhenSavesStopAndGoesWhenTheyResume) {
    test::TempDir dir;
    const std::string path = dir.File("profile.sqlite3");
    MakeProfile(path);
    app::GameWorld game = Start(path, "menu");
    platform::World& world = *game.world;
    EXPECT_FALSE(NoticeOf(world).visible);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, with no statement needed after it, so the coins set
    // next cannot reach the file.
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    world.store->SetInt("coins", 901);
    world.Tick(1.0f / 60.0f);
    EXPECT_TRUE(NoticeOf(world).visible);
    EXPECT_NE(NoticeOf(world).text.find("another program"), std::string::npos) << NoticeOf(world).text;

    // Once the other program lets go, the next retry saves what waited, with no write of the
    // game's own needed, and the line goes.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Ninety frames are 1.5 seconds of game time, within which the retry has to come.
    for (int i = 0; i < 90; ++i) world.Tick(1.0f / 60.0f);
    EXPECT_FALSE(NoticeOf(world).visible);
    auto* store = dynamic_cast<platform::SqliteStore*>(world.store.get());
    ASSERT_TRUE(store);
    // Nothing left waiting ties the vanished line to the held change having been dealt with.
    EXPECT_EQ(store->waitingChanges(), 0u);
}
