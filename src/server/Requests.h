#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "history/RunRow.h"

namespace lr::server {

// The checks every request body goes through before the server acts on it.

enum class FieldType { String, Integer, Number };
struct Field {
    const char* name;
    FieldType type;
    bool required = true;
};

// One JSON object with exactly these fields (the optional ones may be left out): nothing for
// malformed text, nesting deeper than `maxDepth`, a key given twice, a field not listed or of
// the wrong type. An object-typed field is not listed here: it is read as its own object.
std::optional<nlohmann::json> ParseObject(const std::string& text, const std::vector<Field>& fields,
                                          const std::vector<const char*>& objects = {}, int maxDepth = 3);
// The fields of an object already parsed (the same rules, no nested objects).
bool HasExactly(const nlohmann::json& object, const std::vector<Field>& fields);

// Standard base64 with padding, nothing else (no white space, no URL alphabet).
std::optional<std::string> DecodeBase64(const std::string& text);
std::string EncodeBase64(const std::string& bytes);

// A display name: 3 to 16 of ASCII letters, digits, space, '-', '_', '.', no leading, trailing
// or doubled space.
bool ValidName(const std::string& name);
// A client-chosen submission id: 8 to 64 of letters, digits and '-'.
bool ValidSubmissionId(const std::string& id);

// An IPv4 or IPv6 address in its one canonical text ("::ffff:10.0.0.1" stays IPv6); nothing
// for anything else.
std::optional<std::string> CanonicalAddress(const std::string& text);
// Who sent a request, for the per-address limit and the logs. Only when the peer is one of
// the trusted proxies is X-Forwarded-For read (all its lines, in order): the rightmost address
// in it that is not itself a trusted proxy, since a proxy appends the peer it saw and anything
// to the left of that may be the client's own invention. Otherwise, or when the header holds
// no address at that place, the peer's own address.
std::string ClientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trustedProxies);

// The summary object of a submission, in the run history's fields.
std::optional<history::RunRow> ParseSummary(const nlohmann::json& summary);
nlohmann::json SummaryJson(const history::RunRow& row);

}  // namespace lr::server
