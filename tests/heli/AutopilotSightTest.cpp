// The bot knows of the helicopter's attack only what the screen shows, and acts on it as late
// as its skill says.
#include <gtest/gtest.h>

#include <optional>

#include "HeliFixture.h"
#include "app/Autopilot.h"
#include "platform/render/MeshRenderer.h"

using namespace lr;
using lr::test::HeliFixture;

namespace {

// Hides every marker and rocket from the picture; the game plays on as before underneath.
class Blindfold : public platform::Behaviour {
public:
    heli::Helicopter* helicopter = nullptr;
    void OnLateUpdate() override {
        std::vector<platform::MeshRenderer*> renderers;
        for (platform::SceneObject* marker : helicopter->targets)
            marker->GetAllInChildren<platform::MeshRenderer>(renderers, true);
        for (heli::Rocket* rocket : helicopter->rockets)
            rocket->object().GetAllInChildren<platform::MeshRenderer>(renderers, true);
        for (platform::MeshRenderer* r : renderers) r->visible = false;
    }
};

bool SalvoDrawn(heli::Helicopter& h) {
    int drawn = 0;
    for (platform::SceneObject* m : h.targets) {
        auto* r = m->GetInChildren<platform::MeshRenderer>();
        drawn += r && r->shouldDraw() ? 1 : 0;
    }
    return drawn + 1 == static_cast<int>(h.targets.size());
}

}  // namespace

TEST(AutopilotSight, AnAttackNotDrawnIsNotSeen) {
    for (const bool blind : {false, true}) {
        SCOPED_TRACE(blind ? "markers and rockets hidden" : "markers and rockets drawn");
        HeliFixture f(2);
        f.game().heliEventDone = true;
        if (blind) f.world().CreateObject("Blindfold").Add<Blindfold>().helicopter = &f.heli();
        app::Autopilot bot(f.world(), 2);
        bot.Attach();
        f.StartAttack();
        ASSERT_TRUE(f.RunUntil([&] { return f.heli().shoots > 0; }, 12.0));
        const int before = bot.swipes();
        f.RunUntil([&] { return f.player().isDead || f.game().gameSection == run::GameSection::CarDodgeCar; },
                   40.0);
        EXPECT_GE(f.ExplodedRockets(), 2) << "the attack was fired";
        if (blind) {
            EXPECT_EQ(bot.swipes(), before) << "nothing on screen to dodge";
        } else {
            EXPECT_GT(bot.swipes(), before);
            EXPECT_FALSE(f.player().isDead);
        }
    }
}

TEST(AutopilotSight, ActsOnTheFirstSalvoAfterItsReactionTime) {
    constexpr float kFrame = 1.0f / 60.0f;
    for (const double skill : {1.0, 0.5, 0.2}) {
        int measured = 0;
        for (const std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
            SCOPED_TRACE(testing::Message() << "skill " << skill << ", seed " << seed);
            HeliFixture f(seed);
            f.LiftCar();  // the salvos go on whatever the bot does
            app::Autopilot bot(f.world(), seed, skill);
            bot.Attach();
            f.StartAttack();
            ASSERT_TRUE(f.RunUntil([&] { return SalvoDrawn(f.heli()); }, 15.0));
            const int swipesBefore = bot.swipes();
            // The first swipe while only the first salvo is up: nothing earlier on screen to act on.
            std::optional<int> firstSwipe;
            const int salvosLeft = f.heli().shoots;
            for (int frame = 1; frame < 240 && f.heli().shoots == salvosLeft && !firstSwipe; ++frame) {
                f.Frames(1, kFrame);
                if (bot.swipes() > swipesBefore) firstSwipe = frame;
            }
            if (!firstSwipe) continue;  // its lane was the safe one
            ++measured;
            const double late = *firstSwipe * kFrame;
            if (skill == 1.0)
                EXPECT_LE(*firstSwipe, 2) << "the best bot swipes as soon as the markers show";
            else
                EXPECT_GE(late + 1e-6, bot.reactionSeconds())
                    << "swiped " << late << " s after the markers showed";
        }
        EXPECT_GT(measured, 0) << "skill " << skill << ": no salvo asked for a swipe";
    }
}
