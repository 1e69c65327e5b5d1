// A request body comes from anyone on the network: any bytes must parse to the one object the
// path takes or be refused, never crash, and what the server takes in one form has only that.
#include <cstddef>
#include <cstdint>
#include <string>

#include "server/Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lr::server;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto submission = ParseObject(body,
                                        {{"id", FieldType::String},
                                         {"ticket", FieldType::String},
                                         {"date", FieldType::String},
                                         {"replay", FieldType::String}},
                                        {"summary"});
    if (submission) {
        (void)ValidSubmissionId(submission->at("id").get<std::string>());
        const std::string replay = submission->at("replay").get<std::string>();
        if (const auto bytes = DecodeBase64(replay); bytes && EncodeBase64(*bytes) != replay)
            __builtin_trap();
        if (const auto summary = ParseSummary(submission->at("summary"))) {
            // What is stored is read back the same.
            const auto again = ParseSummary(SummaryJson(*summary));
            if (!again || again->distance != summary->distance || again->endedBy != summary->endedBy)
                __builtin_trap();
        }
    }
    if (const auto player = ParseObject(body, {{"name", FieldType::String, false}}))
        (void)ValidName(player->value("name", ""));
    return 0;
}
