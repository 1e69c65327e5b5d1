// No more than three general or red flashes in any one second (WCAG 2.3.1), measured on the
// rendered frames of the game's most explosive moments, by default and with reduced motion.
#include <gtest/gtest.h>

#include <cmath>

#include "Vision.h"
#include "audio/ProfileKeys.h"
#include "heli/HeliFixture.h"
#include "platform/backends/sdl/OffscreenRenderer.h"

namespace lr {
namespace {

using test::FlashMeter;
using test::Frame;

constexpr int kW = 90, kH = 160;
// Frames are measured at 20 a second: the shortest light of the game (a fireball's, a third
// of a second) spans several of them, and a flash needs two.
constexpr int kStepsPerFrame = 3;

Frame Flat(std::array<std::uint8_t, 3> colour) {
    Frame f;
    f.width = kW;
    f.height = kH;
    f.pixels.assign(static_cast<std::size_t>(kW * kH), colour);
    return f;
}

// The meter itself, on frames made to measure: it must see a strobe as the flashes it is, red
// ones as red, and leave a single fade and a small blinking spot alone.
TEST(FlashMeter, CountsWhatTheGuidelineCountsAsFlashes) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 3> dark, bright;
        int framesPerHalf;  // frames each colour holds
        bool smallSpot;     // only a few pixels change
        int general, red;   // the worst second's flashes, at least (or exactly 0)
    };
    const Case cases[] = {
        {"a black and white strobe at 5 Hz", {0, 0, 0}, {255, 255, 255}, 3, false, 5, 0},
        {"a dark and saturated red strobe at 5 Hz", {40, 0, 0}, {255, 0, 0}, 3, false, 1, 5},
        {"a strobe of a few pixels", {0, 0, 0}, {255, 255, 255}, 3, true, 0, 0},
        {"grey steps too small to count", {100, 100, 100}, {118, 118, 118}, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlashMeter meter(kW, kH, 30);
        for (int frame = 0; frame < 60; ++frame) {
            const bool on = (frame / c.framesPerHalf) % 2 == 1;
            Frame f = Flat(c.dark);
            if (c.smallSpot) {
                if (on)
                    for (int y = 0; y < 6; ++y)
                        for (int x = 0; x < 6; ++x) f.pixels[static_cast<std::size_t>(y * kW + x)] = c.bright;
            } else if (on) {
                f = Flat(c.bright);
            }
            meter.Add(f);
        }
        if (c.general == 0)
            EXPECT_EQ(meter.WorstGeneral(), 0);
        else
            EXPECT_GE(meter.WorstGeneral(), c.general);
        if (c.red == 0)
            EXPECT_EQ(meter.WorstRed(), 0);
        else
            EXPECT_GE(meter.WorstRed(), c.red);
    }
    // One fade from black to white and back is one flash.
    FlashMeter fade(kW, kH, 30);
    for (int frame = 0; frame < 30; ++frame) {
        const auto v = static_cast<std::uint8_t>(255 * (1 - std::abs(frame - 15) / 15.0));
        fade.Add(Flat({v, v, v}));
    }
    EXPECT_EQ(fade.WorstGeneral(), 1);
}

struct Rendered {
    platform::OffscreenRenderer renderer;
    bool ready = false;
    Rendered() {
        std::string error;
        ready = renderer.Init(kW, kH, error);
    }
};

// Steps the fixture for `seconds`, measuring every other frame.
void Measure(test::HeliFixture& f, Rendered& r, FlashMeter& meter, double seconds) {
    const int frames = static_cast<int>(seconds * 60 / kStepsPerFrame);
    for (int i = 0; i < frames; ++i) {
        f.Frames(kStepsPerFrame);
        meter.Add(test::Grab(r.renderer, f.world()));
    }
}

// A difficulty-8 attack from the first salvo to the last, and a crash into a rocket at the
// same difficulty with the dead screen that follows.
TEST(Flashes, NoMoreThanThreeASecondInAnAttackOrACrash) {
    Rendered r;
    if (!r.ready) GTEST_SKIP() << "no offscreen OpenGL ES 3";
    for (const bool reduced : {false, true}) {
        for (const bool crash : {false, true}) {
            SCOPED_TRACE(testing::Message() << (crash ? "the crash" : "the attack")
                                            << (reduced ? ", reduced motion" : ", default"));
            test::HeliFixture f;
            f->input.screenWidth = kW;
            f->input.screenHeight = kH;
            f->store->SetInt(keys::kReducedMotion, reduced ? 1 : 0);
            f.SetLevel(80, 0);
            // Standing on the road laid at the start: the spawner is off, and a car that drove
            // on would leave the road for the grass.
            run::Player& car = f.player();
            car.forwardSpeed = car.maxForwardSpeed = car.accelerationSpeed = car.difficultySpeed = 0;
            if (!crash) f.LiftCar();
            f.StartAttack();
            ASSERT_TRUE(f.RunUntil([&] { return f.heli().shoots > 0; }, 15.0));
            ASSERT_EQ(f.heli().difficulty, 8);
            FlashMeter meter(kW, kH, 60.0 / kStepsPerFrame);
            if (crash) {
                // In the lane of the first rocket, then the crash and the dead screen.
                ASSERT_TRUE(f.RunUntil([&] { return !f.Rockets().empty(); }, 3.0));
                const float x = f.Rockets().front()->target->transform.position().x;
                f.wrapper().transform.localPosition.x = x;
                Measure(f, r, meter, 4);
                EXPECT_TRUE(f.player().isDead) << "the rocket hit the car";
            } else {
                Measure(f, r, meter, 8);
                EXPECT_GE(f.ExplodedRockets(), 10) << "the attack was measured through its salvos";
            }
            EXPECT_LE(meter.WorstGeneral(), 3) << "general flashes in the worst second";
            EXPECT_LE(meter.WorstRed(), 3) << "red flashes in the worst second";
        }
    }
}

}  // namespace
}  // namespace lr
