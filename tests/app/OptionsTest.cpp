#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

std::optional<lr::app::Options> Parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "lanerush");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return lr::app::ParseOptions(static_cast<int>(argv.size()), argv.data(), error);
}

}  // namespace

TEST(Options, ReadsEveryValueItIsGiven) {
    std::string error;
    auto o = Parse(
        {"--headless", "--autopilot", "--seed", "7", "--seconds", "12.5", "--runs", "3", "--ads", "skip",
         "--scene", "garage", "--size", "1080x1920", "--profile", "/tmp/p.sqlite3", "--quiet", "--dev"},
        error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless && o->autopilot && o->quiet && o->dev);
    EXPECT_EQ(*o->seed, 7u);
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->runs, 3);
    EXPECT_EQ(o->adsMode, "skip");
    EXPECT_EQ(o->scene, "garage");
    EXPECT_EQ(o->width, 1080);
    EXPECT_EQ(o->height, 1920);
    EXPECT_EQ(o->profilePath, "/tmp/p.sqlite3");
}

TEST(Options, ScreenshotsAtAGameTimeOrAfterAMoment) {
    std::string error;
    auto o =
        Parse({"--screenshot", "3:a.png", "--screenshot", "crash+1.5:b.png", "--screenshot", "attack:c.png"},
              error);
    ASSERT_TRUE(o) << error;
    ASSERT_EQ(o->screenshots.size(), 3u);
    EXPECT_DOUBLE_EQ(o->screenshots[0].time, 3);
    EXPECT_EQ(o->screenshots[0].event, "");
    EXPECT_EQ(o->screenshots[1].event, "crash");
    EXPECT_DOUBLE_EQ(o->screenshots[1].time, 1.5);
    EXPECT_EQ(o->screenshots[1].file, "b.png");
    EXPECT_EQ(o->screenshots[2].event, "attack");
    EXPECT_DOUBLE_EQ(o->screenshots[2].time, 0);
}

TEST(Options, BadValuesAreRefusedWithAMessageNamingThem) {
    const std::vector<std::vector<std::string>> cases = {
        {"--seed", "-1"},
        {"--seed", "x"},
        {"--seconds", "soon"},
        {"--runs", "0"},
        {"--ads", "maybe"},
        {"--scene", "shop"},
        {"--size", "10x10"},
        {"--size", "540"},
        {"--screenshot", "3"},
        {"--screenshot", "boom+1:a.png"},
        {"--screenshot", "crash+:a.png"},
        {"--frames", "1.5"},
        {"--profile"},
        {"--bogus"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c, error)) << c[0];
        EXPECT_FALSE(error.empty()) << c[0];
        EXPECT_NE(error.find(c[0]), std::string::npos) << error;
    }
}
