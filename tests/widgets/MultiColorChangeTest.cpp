/*
 * Runs a label through a test world for a set number of frames and compares its colour with the
 * expected point on the hue circle, then checks the RGB and HSV conversions directly. The
 * frame-driven tests set the start colour in the Rainbow constructor, before the first frame runs.
 * Comparisons there mostly allow a small tolerance, because rounding builds up over the steps.
 */
#include <gtest/gtest.h>

#include "menu/MultiColorChange.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

void ExpectColor(const platform::Color& actual, const platform::Color& expected, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 2e-3f) << what << ", channel " << i;
}

struct Rainbow {
    test::TestWorld world;
    platform::TextLabel* label = nullptr;

    explicit Rainbow(platform::Color start) {
        auto& object = world->CreateObject("Title");
        label = &object.Add<platform::TextLabel>("NEW CAR!");
        label->color = start;
        object.Add<menu::MultiColorChange>().text = label;
    }
};

TEST(MultiColorChange, RedComesBackAfterFourHundredFramesWhateverTheFrameTime) {
    // The turn counts frames, not seconds: 200 frames make half a turn at both rates, so one frame
    // is 1/400 of the circle. Scaling by dt would turn the hue three times as far at 1/20 as at
    // 1/60.
    for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
        Rainbow r(platform::Color{1, 0, 0, 1});
        r.world.Frames(200, dt);
        ExpectColor(r.label->color, {0, 1, 1, 1}, "half a turn is cyan");
        r.world.Frames(200, dt);
        ExpectColor(r.label->color, {1, 0, 0, 1}, "a full turn is red again");
    }
}

TEST(MultiColorChange, GreyStaysAndTheColourComesOutOpaque) {
    Rainbow grey(platform::Color{0.5f, 0.5f, 0.5f, 1});
    grey.world.Frames(123);
    ExpectColor(grey.label->color, {0.5f, 0.5f, 0.5f, 1}, "no saturation, no hue to turn");

    Rainbow faded(platform::Color{0, 0, 1, 0.3f});
    faded.world.Frames(1);
    EXPECT_EQ(faded.label->color.a, 1.0f);
}

TEST(MultiColorChange, HueConversionRoundTrips) {
    const platform::Color colors[] = {
        {1, 0, 0, 1}, {0.2f, 0.8f, 0.4f, 1}, {0.9f, 0.1f, 0.7f, 1}, {0, 0, 0, 1}};
    for (const platform::Color& c : colors) ExpectColor(menu::HsvToRgb(menu::RgbToHsv(c)), c, "round trip");
    EXPECT_NEAR(menu::RgbToHsv({0, 0, 1, 1}).x, 2.0f / 3.0f, 1e-6f);
    // Red is the maximum, so the raw hue is (0 - 0.5) / 6 = -1/12, which has to wrap to 11/12.
    EXPECT_NEAR(menu::RgbToHsv({1, 0, 0.5f, 1}).x, 1.0f - 1.0f / 12.0f, 1e-6f) << "hue stays in [0, 1)";
}

}  // namespace
}  // namespace lr
