#include <gtest/gtest.h>

#include <set>
#include <string>

#include "HeliFixture.h"
#include "audio/ProfileKeys.h"
#include "platform/ui/TextLabel.h"
#include "run/Captions.h"

namespace lr {
namespace {

using test::HeliFixture;

// Every caption line that showed, as it read, while the fixture ran for `seconds`.
std::set<std::string> CaptionsSeen(HeliFixture& f, run::Captions& captions, double seconds) {
    std::set<std::string> seen;
    const int frames = static_cast<int>(seconds * 60);
    for (int i = 0; i < frames; ++i) {
        f.Frames(1);
        for (std::size_t line = 0; line < run::Captions::kLines; ++line)
            if (captions.lines[line]->activeInHierarchy()) seen.insert(captions.texts[line]->text());
    }
    return seen;
}

bool Has(const std::set<std::string>& seen, const std::string& words) {
    for (const std::string& s : seen)
        if (s.find(words) != std::string::npos) return true;
    return false;
}

// The sounds of an attack that carry meaning show as captions, with the side they come from,
// while the effects are off or the captions switch is on, and never otherwise.
TEST(Captions, AnAttackIsCaptionedWhileSoundsAreOffOrCaptionsOn) {
    struct Case {
        const char* name;
        int sounds, captions;
        bool shown;
    };
    const Case cases[] = {
        {"sounds on, captions off", 1, 0, false},
        {"sounds off", 0, 0, true},
        {"captions on", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeliFixture f;
        f->store->SetInt(keys::kSounds, c.sounds);
        f->store->SetInt(keys::kCaptions, c.captions);
        auto* captions = f->FindObjectOfType<run::Captions>();
        ASSERT_NE(captions, nullptr);
        f.LiftCar();
        f.SetLevel(80, 0);
        f.StartAttack();
        const std::set<std::string> warning = CaptionsSeen(f, *captions, 6.5);
        EXPECT_EQ(Has(warning, "Helicopter approaching (behind)"), c.shown);
        const std::set<std::string> attack = CaptionsSeen(f, *captions, 14);
        EXPECT_EQ(Has(attack, "Rocket launched"), c.shown);
        // Markers on both sides of the picture are marked over the salvos of an attack.
        EXPECT_EQ(Has(attack, "<<  Rocket locked on"), c.shown);
        EXPECT_EQ(Has(attack, "Rocket locked on  >>"), c.shown);
        if (!c.shown) {
            EXPECT_TRUE(warning.empty() && attack.empty());
        }
    }
}

// A boost's end is captioned once its speed has worn off; a switch of the setting in the
// middle of a run counts for the next cue.
TEST(Captions, TheBoostsEndShowsOnceCaptionsAreSwitchedOn) {
    HeliFixture f;
    auto* captions = f->FindObjectOfType<run::Captions>();
    ASSERT_NE(captions, nullptr);
    f.player().Boost();
    EXPECT_TRUE(CaptionsSeen(f, *captions, 4).empty()) << "captions are off by default";
    f->store->SetInt(keys::kCaptions, 1);
    f.player().Boost();
    const std::set<std::string> seen = CaptionsSeen(f, *captions, 4);
    EXPECT_EQ(seen, std::set<std::string>{"Boost running out"});
    // And it goes again after its while.
    f.Seconds(captions->lineSeconds + 0.1);
    for (std::size_t line = 0; line < run::Captions::kLines; ++line)
        EXPECT_FALSE(captions->lines[line]->activeInHierarchy());
}

// A crash takes the captions off the screen, whose bottom is then the dead screen's buttons,
// and no cue comes after it.
TEST(Captions, TheCrashClearsThemAndNoneFollows) {
    HeliFixture f;
    f->store->SetInt(keys::kCaptions, 1);
    auto* captions = f->FindObjectOfType<run::Captions>();
    ASSERT_NE(captions, nullptr);
    f.player().Boost();
    const glm::vec3 left = f.carPosition() + glm::vec3(-3, 0, 10);
    captions->Post(run::Cue::RocketLockOn, &left);
    f.Frames(1);
    ASSERT_TRUE(captions->lines[0]->activeInHierarchy());
    f.player().Dead();
    EXPECT_TRUE(CaptionsSeen(f, *captions, 4).empty()) << "the boost wore off after the crash, unannounced";
    captions->Post(run::Cue::RocketLaunch, &left);
    EXPECT_TRUE(CaptionsSeen(f, *captions, 0.5).empty());
}

}  // namespace
}  // namespace lr
