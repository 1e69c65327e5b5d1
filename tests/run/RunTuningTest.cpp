/*
 * Feeds ParseRunTuning the shipped run.json, first as it stands and then with one field at a time
 * broken. Every damaged document starts from a new copy made by Shipped, and ErrorOf turns the
 * DataError into text, so each message can be checked for the file and the field it names.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "content/RunTuning.h"

using lr::content::DataError;
using lr::content::ParseRunTuning;

namespace {

// Reads the file anew on each call, so a case may alter its document without affecting the next.
nlohmann::json Shipped() {
    std::ifstream in(std::string(LR_DATA_DIR) + "/run.json");
    return nlohmann::json::parse(in);
}

// An empty result means the text was accepted. Exceptions other than DataError are not caught and
// fail the test.
std::string ErrorOf(const std::string& text) {
    try {
        ParseRunTuning(text, "run.json");
    } catch (const DataError& e) {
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
    // The expected texts are only beginnings of messages; the range cases stop after the lower
    // limit, so the upper one can change freely.
    const Case cases[] = {
        {"/car/maxForwardSpeed", "fast", "run.json: car.maxForwardSpeed: expected a number"},
        {"/road/pools/coins", 2.5, "run.json: road.pools.coins: expected an integer"},
        {"/road/maxDistanceInstancing", 40, "run.json: road.maxDistanceInstancing: must be between 51"},
        {"/road/pools/segmentsPerTrack", 0, "run.json: road.pools.segmentsPerTrack: must be between 1"},
        {"/road/chances", 3, "run.json: road.chances: expected an object"},
        {"/camera/offset", nlohmann::json::array({0, 1}),
         "run.json: camera.offset: expected an array of three numbers"},
        {"/lifesForAd", nullptr, "run.json: lifesForAd: missing"},
    };
    for (const Case& c : cases) {
        nlohmann::json doc = Shipped();
        const nlohmann::json::json_pointer at(c.pointer);
        // A null value means "remove the field". For "/lifesForAd" the parent is the document's
        // root and back() is "lifesForAd", so the key is gone altogether and not merely set to
        // null.
        if (c.value.is_null())
            doc.at(at.parent_pointer()).erase(at.back());
        else
            doc[at] = c.value;
        // rfind with position 0 matches only at the very start. If the parser accepts the
        // document, ErrorOf gives "" and the check fails.
        EXPECT_EQ(ErrorOf(doc.dump()).rfind(c.expected, 0), 0u) << ErrorOf(doc.dump());
    }
    // Text that breaks off is a syntax error, while the array below is valid JSON of the wrong
    // kind; each has its own message.
    EXPECT_EQ(ErrorOf("{ \"physicsStep\": 0.02, ").rfind("run.json: not valid JSON", 0), 0u);
    EXPECT_EQ(ErrorOf("[1, 2]"), "run.json: (top level): expected an object");
}
