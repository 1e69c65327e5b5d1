/*
 * Checks thousands separators around the points where one is added, and for negative values.
 */
#include <gtest/gtest.h>

#include <climits>

#include "platform/ui/GroupedNumber.h"

TEST(GroupedNumber, SeparatesThousandsWithoutDecimals) {
    // LLONG_MIN has no positive counterpart in long long, so negating it before grouping would
    // overflow.
    const struct {
        long long value;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {1000000, "1,000,000"},
        {-1500, "-1,500"},
        {LLONG_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(lr::platform::GroupedNumber(c.value), c.shown) << c.value;
}
