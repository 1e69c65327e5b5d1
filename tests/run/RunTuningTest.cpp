#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/RunTuning.h"

using lr::content::ParseRunTuning;
using lr::content::TuningError;

namespace {

nlohmann::json Shipped() {
    std::ifstream in(std::string(LR_DATA_DIR) + "/run.json");
    return nlohmann::json::parse(in);
}

std::string ErrorOf(const std::string& text) {
    try {
        ParseRunTuning(text, "run.json");
    } catch (const TuningError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(RunTuning, ShippedFileLoads) {
    const auto t = ParseRunTuning(Shipped().dump(), "run.json");
    EXPECT_GT(t.maxForwardSpeed, 0);
    EXPECT_GT(t.maxDistanceInstancing, 50);
    EXPECT_GT(t.lifesForAd, 0);
    EXPECT_GE(t.segmentsPerTrack, 1);
    EXPECT_FLOAT_EQ(t.physicsStep, Shipped()["physicsStep"].get<float>());
}

TEST(RunTuning, MalformedFileNamesTheFileAndTheField) {
    struct Case {
        const char* pointer;  // field to change ("" for the whole document)
        nlohmann::json value;
        const char* expected;
    };
    const Case cases[] = {
        {"/car/maxForwardSpeed", "fast", "run.json: field \"car.maxForwardSpeed\" must be a number"},
        {"/road/pools/coins", 2.5, "run.json: field \"road.pools.coins\" must be a whole number"},
        {"/road/maxDistanceInstancing", 40,
         "run.json: field \"road.maxDistanceInstancing\" must be between 51"},
        {"/road/pools/segmentsPerTrack", 0,
         "run.json: field \"road.pools.segmentsPerTrack\" must be between 1"},
        {"/road/chances", 3, "run.json: field \"road.chances\" must be an object"},
        {"/camera/offset", nlohmann::json::array({0, 1}),
         "run.json: field \"camera.offset\" must be an array"},
        {"/lifesForAd", nullptr, "run.json: field \"lifesForAd\" is missing"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = Shipped();
        const nlohmann::json::json_pointer at(c.pointer);
        if (c.value.is_null())
            doc.at(at.parent_pointer()).erase(at.back());
        else
            doc[at] = c.value;
        EXPECT_EQ(ErrorOf(doc.dump()).rfind(c.expected, 0), 0u) << ErrorOf(doc.dump());
    }
    EXPECT_EQ(ErrorOf("{ \"physicsStep\": 0.02, ").rfind("run.json: not valid JSON", 0), 0u);
    EXPECT_EQ(ErrorOf("[1, 2]"), "run.json: field \"(top level)\" must be an object");
}
