/*
 * Checks how a layout text becomes a row-by-row list of cells, and where its columns lie across
 * the road. The pool is null throughout, as parsing needs none.
 */
#include <gtest/gtest.h>

#include <vector>

#include "road/Pattern.h"

using lr::road::Pattern;

TEST(Pattern, WhitespaceCarriesNoMeaning) {
    const Pattern tidy("010000111", nullptr, 3);
    const Pattern messy("\r\n\t 010 \t\r\n   000\t\t\n 1 1 1\t\n", nullptr, 3);
    EXPECT_EQ(messy.pattern, tidy.pattern);
    EXPECT_EQ(tidy.pattern, (std::vector<int>{0, 1, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(tidy.Rows(), 3);
}

// The minus sign is no exception: "0-9" gives 0, -1 and 9.
TEST(Pattern, DigitsKeepTheirValueAndOtherCharactersAreMinusOne) {
    const Pattern p("17x0-9", nullptr, 3);
    EXPECT_EQ(p.pattern, (std::vector<int>{1, 7, -1, 0, -1, 9}));
}

// The temporaries are dropped at once; what remains is the entry that each constructor adds to the
// list.
TEST(Pattern, ConstructionAppendsToItsList) {
    std::vector<Pattern> list;
    Pattern("100 000", nullptr, list, 3);
    Pattern("010", nullptr, list, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Rows(), 2);
    EXPECT_EQ(list[1].pattern, (std::vector<int>{0, 1, 0}));
}

// Three columns stand 3 apart. The wider layouts spread evenly from -3.5 to 3.5, so the step is 7
// / (width - 1): 1.4 for six columns.
TEST(Pattern, ColumnPositionsByWidth) {
    struct Case {
        float width;
        std::vector<float> xs;
    };
    const Case cases[] = {
        {3, {-3.0f, 0.0f, 3.0f}},
        {6, {-3.5f, -2.1f, -0.7f, 0.7f, 2.1f, 3.5f}},
        {12,
         {-3.5f, -3.5f + 7.0f / 11, -3.5f + 14.0f / 11, -3.5f + 21.0f / 11, -3.5f + 28.0f / 11,
          -3.5f + 35.0f / 11, -3.5f + 42.0f / 11, -3.5f + 49.0f / 11, -3.5f + 56.0f / 11, -3.5f + 63.0f / 11,
          -3.5f + 70.0f / 11, 3.5f}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.xs.size(), static_cast<std::size_t>(c.width));
        for (std::size_t i = 0; i < c.xs.size(); ++i)
            EXPECT_NEAR(Pattern::ColumnX(c.width, static_cast<int>(i)), c.xs[i], 1e-5f)
                << "width " << c.width << " column " << i;
    }
}
