/*
 * Pins down the text forms in which ArrayPrefs keeps integer and string arrays in a store, along
 * with the Base64 and UTF-16 helpers they rest on. The array tests write through ArrayPrefs and
 * compare the raw text in a MemoryStore, or plant raw text and read it back, with the log showing
 * whether a value was accepted. Changing an expected stored form here means that values saved
 * earlier no longer read the same.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/ArrayPrefs.h"
#include "platform/store/Base64.h"
#include "platform/store/MemoryStore.h"

using namespace lr::platform;

namespace {

const std::string kGrin = "\xF0\x9F\x98\x80";  // U+1F600: two UTF-16 code units, four UTF-8 bytes
const std::string kEAcute = "\xC3\xA9";        // U+00E9: one unit, two bytes

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// The members are declared in the order they are needed: prefs refers to store and log and so
// comes last.
struct PrefsFixture : ::testing::Test {
    MemoryStore store;
    Log log;
    ArrayPrefs prefs{store, log};
    // Many tests provoke errors on purpose. Echo is turned off, while the lines are still recorded
    // for the checks.
    void SetUp() override { log.echo = false; }
};

}  // namespace

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xFF\xFE\xFD", "//79"},
    };
    for (const auto& [plain, encoded] : cases) {
        // Built from a byte range, so that characters such as 0xFF become the value 255 whatever
        // the sign of char.
        const std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Base64Encode(bytes), encoded);
        const auto decoded = Base64Decode(encoded);
        ASSERT_TRUE(decoded) << encoded;
        EXPECT_EQ(*decoded, bytes) << encoded;
    }
}

TEST(Base64, RejectsAnythingButCanonicalText) {
    // Besides wrong lengths, misplaced padding and foreign characters, the list has text with
    // stray bits. "Zh==" has the shape of "Zg==", but "h" is 33 and sets a bit that the single
    // decoded byte does not use. Accepting it would give one value two spellings.
    for (const char* text : {"Zg", "Zg=", "Zg===", "Z===", "====", "Zm=v",
                             "Zg==Zg==", "Zh==", "Zm9=", "Zm9v\n", "Zm 9", "Zm9-", "Zm9_", "Zm9\xC3"})
        EXPECT_FALSE(Base64Decode(text)) << text;
}

TEST(Utf16Length, CountsCodeUnitsOfUtf8Text) {
    const std::vector<std::pair<std::string, std::size_t>> cases{
        {"", 0},
        {"1,2", 3},
        {kEAcute, 1},
        {"\xE2\x82\xAC", 1},  // the euro sign: three bytes, one unit
        {kGrin, 2},
        {"a" + kGrin + "b", 4},
        {"\xFF", 1},          // a stray byte
        {"\xF0\x9F\x98", 3},  // a truncated four-byte sequence: three stray bytes
        {"\xED\xA0\x80", 3},  // an encoded surrogate is not well-formed UTF-8
        {"\xC0\xAF", 2},      // neither is an overlong form
    };
    // PrintToString is used because several of the texts are not valid UTF-8 and could garble the
    // failure message.
    for (const auto& [text, units] : cases)
        EXPECT_EQ(Utf16Length(text), units) << ::testing::PrintToString(text);
}

TEST_F(PrefsFixture, IntArraysHaveTheirStoredForms) {
    // One kind byte is followed by four bytes for each element, so two integers make 9 bytes, or
    // 12 Base64 characters, and an empty array is the kind byte alone.
    const std::vector<std::pair<std::vector<int>, std::string>> cases{
        {{0, 5}, "AQAAAAAFAAAA"},
        {{}, "AQ=="},
        {{-1}, "Af////8="},
        {{0x01020304}, "AQQDAgE="},  // least significant byte first
        {{INT_MIN, INT_MAX}, "AQAAAID///9/"},
    };
    for (const auto& [values, stored] : cases) {
        EXPECT_TRUE(prefs.SetIntArray("Unlocked Cars", values));
        EXPECT_EQ(store.GetString("Unlocked Cars"), stored);
        EXPECT_EQ(prefs.GetIntArray("Unlocked Cars"), values) << stored;
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFixture, StringArraysHaveTheirStoredForms) {
    // A Base64 header with a kind byte and one length for each element comes first, then a bar,
    // then the elements joined without separators. The lengths alone mark the boundaries: four
    // elements give a header of 1 + 4 bytes and the text "abcd". This is also how an empty array
    // differs from an array holding one empty string.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"1,2", "3,0"}, "AwMD|1,23,0"},
        {{}, "Aw==|"},
        {{""}, "AwA=|"},
        {{"", "x", ""}, "AwABAA==|x"},
        {{"a|b", "|"}, "AwMB|a|b|"},  // bars inside elements are plain text
        {{kEAcute, kGrin}, "AwEC|" + kEAcute + kGrin},
        {{"5,1,0,20,0,0,100"}, "AxA=|5,1,0,20,0,0,100"},
        {{"a", "b", "c", "d"}, "AwEBAQE=|abcd"},
    };
    std::string buffer;  // one for every case, as a caller saving again and again keeps it
    for (const auto& [values, stored] : cases) {
        EXPECT_TRUE(prefs.SetStringArray("missions", values));
        EXPECT_EQ(store.GetString("missions"), stored);
        EXPECT_EQ(prefs.GetStringArray("missions"), values) << stored;
        // Wiped first, so the next comparison cannot pass on what the call without a buffer
        // stored.
        store.SetString("missions", "");
        EXPECT_TRUE(prefs.SetStringArray("missions", std::span<const std::string>(values), buffer));
        EXPECT_EQ(store.GetString("missions"), stored) << "through a kept buffer";
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFixture, MissingKeysReadAsEmptyWithoutComplaint) {
    EXPECT_TRUE(prefs.GetIntArray("Unlocked Cars").empty());
    EXPECT_TRUE(prefs.GetStringArray("upgrades").empty());
    EXPECT_TRUE(log.Lines().empty());
}

// One error line with exactly this text, or none when text is empty.
void ExpectOnlyError(const Log& log, const std::string& text, const std::string& context) {
    if (text.empty()) {
        // The streamed message is built only on failure, when there is at least one line, so
        // front() is never called on an empty list.
        EXPECT_TRUE(log.Lines().empty()) << context << ": " << log.Lines().front().text;
        return;
    }
    // Leaves this helper when the count is wrong, which keeps the index below in range. The
    // calling test goes on with its next case.
    ASSERT_EQ(log.Lines().size(), 1u) << context;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error) << context;
    EXPECT_EQ(log.Lines()[0].text, text) << context;
}

TEST_F(PrefsFixture, StoredIntArraysAreReadOrRejectedWithTheReason) {
    struct Case {
        std::string stored;
        std::vector<int> values;
        std::string error;
    };
    const std::string corrupt = "Corrupt preference file for Unlocked Cars";
    const std::string wrongKind = "Unlocked Cars is not a Int32 array";
    // The order of the checks decides the message: first the Base64 text, then the size, then the
    // kind. An error comes with an empty result, never with the elements read so far.
    const std::vector<Case> cases{
        {"AQAAAAA=", {0}, ""},  // five bytes: one element
        {"AQcAAAAIAAAACQAAAA==", {7, 8, 9}, ""},
        {"AQAAAAAA", {}, corrupt},      // six bytes: not 1 + 4n
        {"AQAAAAAFAAA=", {}, corrupt},  // the last element cut short
        {"", {}, corrupt},              // not even the kind byte
        {"AQ", {}, corrupt},            // padding missing
        {"AQ==AQ==", {}, corrupt},      // padding in the middle
        {"not base64!", {}, corrupt},
        {"AwMD|1,23,0", {}, corrupt},  // a string array under the key
        {"Ag==", {}, wrongKind},
        {"AwAAAAA=", {}, wrongKind},  // a well-sized block of another kind
        {"AwMDAwM=", {}, wrongKind},
        {"AwMD", {}, corrupt},  // three bytes: checked for size before kind
    };
    for (const auto& c : cases) {
        store.SetString("Unlocked Cars", c.stored);
        // ExpectOnlyError wants a single line, so the errors of earlier cases have to go first.
        log.Clear();
        EXPECT_EQ(prefs.GetIntArray("Unlocked Cars"), c.values) << c.stored;
        ExpectOnlyError(log, c.error, c.stored);
    }
}

TEST_F(PrefsFixture, AnIntegerUnderAnArrayKeyIsCorrupt) {
    // The key exists but holds another type, which counts as damage and is logged, unlike a
    // missing key, which reads as empty in silence.
    store.SetInt("Unlocked Cars", 5);
    store.SetInt("missions", 5);
    EXPECT_TRUE(prefs.GetIntArray("Unlocked Cars").empty());
    EXPECT_TRUE(prefs.GetStringArray("missions").empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Corrupt preference file for Unlocked Cars"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error, "Corrupt preference file for missions"), 1);
}

TEST_F(PrefsFixture, StoredStringArraysAreReadOrRejectedWithTheReason) {
    struct Case {
        std::string stored;
        std::vector<std::string> values;
        std::string error;
    };
    const std::string corrupt = "Corrupt preference file for missions";
    const std::string wrongKind = "missions is not a string array";
    // The bar is looked for first, then the header is decoded, then its kind is checked, and last
    // the lengths are applied to the text. That is why an integer array without a bar is corrupt,
    // while the same text with a bar is of the wrong kind. Lengths count UTF-16 units: a length of
    // 1 takes the whole two-byte U+00E9 but would split U+1F600, which needs 2.
    const std::vector<Case> cases{
        {"AwMD|1,23,0", {"1,2", "3,0"}, ""},
        {"AwMD|1,23,0 and more", {"1,2", "3,0"}, ""},  // leftovers are ignored
        {"AwA=|", {""}, ""},
        {"AwE=||x", {"|"}, ""},  // only the first bar separates
        {"AwI=|" + kGrin, {kGrin}, ""},
        {"AwE=|" + kEAcute + "x", {kEAcute}, ""},
        {"AwMD|1,23,", {}, corrupt},  // the last element runs past the end
        {"AwQ=|abc", {}, corrupt},
        {"AwE=|" + kGrin, {}, corrupt},  // a cut through a surrogate pair
        {"AwMD", {}, corrupt},           // no bar
        {"Aw=|x", {}, corrupt},          // the bar at index 3
        {"|AwMD", {}, corrupt},
        {"", {}, corrupt},
        {"Aw=x|", {}, corrupt},  // header not Base64
        {"Aw== |", {}, corrupt},
        {"AQMD|1,23,0", {}, wrongKind},
        {"AQAAAAAFAAAA", {}, corrupt},  // an integer array: no bar
        {"AQAAAAAFAAAA|", {}, wrongKind},
    };
    for (const auto& c : cases) {
        store.SetString("missions", c.stored);
        log.Clear();
        EXPECT_EQ(prefs.GetStringArray("missions"), c.values) << c.stored;
        ExpectOnlyError(log, c.error, c.stored);
    }
}

TEST_F(PrefsFixture, StringArraysUpTo255CodeUnitsPerElementAreKept) {
    // Each length takes one header byte, so 255 is the largest that fits. The limit applies to
    // UTF-16 units and not to bytes: 127 emoji and one letter make 2 * 127 + 1 = 255 units.
    const std::vector<std::vector<std::string>> cases{
        {Repeat("9", 255)},
        {Repeat(kEAcute, 255)},           // 510 bytes, 255 units
        {Repeat(kGrin, 127) + "x", "y"},  // 508 + 1 bytes, 255 units
        {Repeat("a", 255), "", Repeat("b", 255)},
    };
    for (const auto& values : cases) {
        EXPECT_TRUE(prefs.SetStringArray("upgrades", values));
        EXPECT_EQ(prefs.GetStringArray("upgrades"), values);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsFixture, RefusedStringArraysLeaveThePreviousValue) {
    using Entries = std::vector<std::optional<std::string>>;
    const std::string tooLong = "Strings cannot be longer than 255 characters when setting upgrades";
    const std::string null = "Can't save null entries in the string array when setting upgrades";
    // Optional entries allow a null to be passed. The entries are checked in order and the first
    // bad one picks the message, as the second and third cases show with the same two faults
    // swapped.
    const std::vector<std::pair<Entries, std::string>> cases{
        {{"1,1", std::nullopt}, null},
        {{std::nullopt, Repeat("x", 300)}, null},  // the first bad entry decides
        {{Repeat("x", 300), std::nullopt}, tooLong},
        {{"1,1", Repeat("7", 256)}, tooLong},
        {{Repeat(kGrin, 128)}, tooLong},  // 256 units in 512 bytes
        {{Repeat(kGrin, 127) + "xy"}, tooLong},
    };
    // Gives the key a valid value first, since a refusal must leave something that can be
    // compared.
    ASSERT_TRUE(prefs.SetStringArray("upgrades", Entries{"0,2", "1,3"}));
    const std::string before = store.GetString("upgrades");
    for (const auto& [entries, error] : cases) {
        log.Clear();
        EXPECT_FALSE(prefs.SetStringArray("upgrades", entries));
        ExpectOnlyError(log, error, error);
        // Compares the raw text, so even a partial write before the refusal would be noticed.
        EXPECT_EQ(store.GetString("upgrades"), before);
    }
    EXPECT_EQ(prefs.GetStringArray("upgrades"), (std::vector<std::string>{"0,2", "1,3"}));
}

TEST_F(PrefsFixture, ARefusedArrayIsNotCreated) {
    EXPECT_FALSE(prefs.SetStringArray("missions", std::vector<std::optional<std::string>>{std::nullopt}));
    // HasKey is asked directly, because reading would give an empty array whether or not the key
    // had been created.
    EXPECT_FALSE(store.HasKey("missions"));
}
