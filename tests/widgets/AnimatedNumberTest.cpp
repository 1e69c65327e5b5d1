/*
 * Checks how menu::AnimatedNumber counts towards a target and writes its label. Counter wires a
 * label and a number together and runs the first frame; the tests then set targets and step the
 * fixed 60 fps clock to known fractions of the count. The last test calls the formatter directly,
 * without a world.
 */
#include <gtest/gtest.h>

#include "menu/AnimatedNumber.h"
#include "platform/core/World.h"
#include "platform/ui/TextLabel.h"
#include "support/TestWorld.h"

namespace lr {
namespace {

struct Counter {
    test::TestWorld world;
    platform::TextLabel* label = nullptr;
    menu::AnimatedNumber* number = nullptr;

    explicit Counter(std::string format = "{0}", float pace = 2, float shown = 0) {
        auto& object = world->CreateObject("Counter");
        label = &object.Add<platform::TextLabel>(std::move(format));
        number = &object.Add<menu::AnimatedNumber>();
        // The pace is a rate, not a duration: a change takes 1 / pace seconds, so 2 means half a
        // second, or thirty frames.
        number->animationTime = pace;
        // All three are equal, so the number begins at rest with nothing to count.
        number->currentNumber = number->desiredNumber = number->initialNumber = shown;
        number->numberText = label;
        world.Frames(1);  // starts: the authored text becomes the format
    }
};

TEST(AnimatedNumber, ReachesExactlyTheTargetAfterOneOverItsPace) {
    Counter c;
    c.number->SetNumber(1000);
    c.world.Seconds(0.25);
    EXPECT_NEAR(c.number->currentNumber, 500, 1);
    c.world.Seconds(0.25);
    EXPECT_EQ(c.number->currentNumber, 1000);
    EXPECT_EQ(c.label->text(), "1,000");
    c.world.Frames(5);
    EXPECT_EQ(c.number->currentNumber, 1000) << "it stops on the target";
}

TEST(AnimatedNumber, AdditionsWhileCountingRaiseTheTargetAndRestartThePace) {
    Counter c;
    c.number->SetNumber(1000);
    c.world.Seconds(0.25);
    const float shown = c.number->currentNumber;
    c.number->AddToNumber(500);
    EXPECT_EQ(c.number->desiredNumber, 1500);
    EXPECT_EQ(c.number->initialNumber, shown) << "the new change starts from the value shown";
    c.world.Seconds(0.25);
    // The addition gets a full half second of its own: from about 500 to 1500, half of that time
    // leads to about 1000.
    EXPECT_NEAR(c.number->currentNumber, shown + (1500 - shown) / 2, 2);
    c.world.Seconds(0.25);
    EXPECT_EQ(c.number->currentNumber, 1500);

    // No frame runs between these two, so the shown value is still 1500. The second must add to
    // the target, 1600, or the sum would stop there.
    c.number->AddToNumber(100);
    c.number->AddToNumber(100);
    EXPECT_EQ(c.number->desiredNumber, 1700) << "additions in a row accumulate";
    c.world.Seconds(0.5);
    EXPECT_EQ(c.number->currentNumber, 1700);
}

TEST(AnimatedNumber, CountsDownAndStopsExactlyOnTheTarget) {
    Counter c("{0}", 6, 2000);  // ten frames for any change
    c.number->SetNumber(-37);
    c.world.Frames(5);
    // Five of ten frames cover half of the 2037 to go, which leaves 981.5.
    EXPECT_NEAR(c.number->currentNumber, (2000 - 37) / 2.0f, 1);
    c.world.Frames(5);
    EXPECT_EQ(c.number->currentNumber, -37);
    EXPECT_EQ(c.label->text(), "-37");
}

TEST(AnimatedNumber, StartShowsTheValuePlainAndCountingShowsItGrouped) {
    Counter c("+{0} <sprite name=Coin>", 1, 1500);
    EXPECT_EQ(c.label->text(), "+1500 <sprite name=Coin>");
    c.number->SetNumber(2500);
    // Half of the one second this pace takes, so halfway from 1500 to 2500.
    c.world.Seconds(0.5);
    EXPECT_EQ(c.label->text(), "+2,000 <sprite name=Coin>");
}

TEST(AnimatedNumber, TargetMovedBackOntoTheStartLandsInsteadOfHanging) {
    Counter c;
    c.number->SetNumber(100);
    c.world.Frames(3);
    // Three frames have moved the number off 0, and now start and target are equal. With no
    // distance left to measure progress by, the next frame must still land it.
    c.number->desiredNumber = c.number->initialNumber;  // a caller writing the field directly
    c.world.Frames(1);
    EXPECT_EQ(c.number->currentNumber, 0);
}

TEST(AnimatedNumber, FormatsWholeNumbersIntoTheAuthoredText) {
    struct Case {
        const char* format;
        double number;
        bool grouped;
        const char* expected;
    };
    // Halves round away from zero, and rounding comes before grouping, so 999.5 gains a separator.
    // Every {0} is replaced, while {1} and a lone brace stay as written.
    const Case cases[] = {
        {"{0}", 0, true, "0"},
        {"{0}", 999.4, true, "999"},
        {"{0}", 999.5, true, "1,000"},
        {"{0}", 1234567, true, "1,234,567"},
        {"{0}", 1234567, false, "1234567"},
        {"{0}", -1234.5, true, "-1,235"},
        {"{0} / {0}", 12, false, "12 / 12"},
        {"{1} {0} {", 7, false, "{1} 7 {"},
        {"no number", 7, true, "no number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(menu::FormatWholeNumber(c.format, c.number, c.grouped), c.expected)
            << c.format << " with " << c.number;
}

}  // namespace
}  // namespace lr
