/*
 * Turns request text into checked values for the server, and back into JSON or base64 for storing
 * and sending. ParseObject settles a body's shape with the help of HasExactly and TypeFits; the
 * caller then checks the single values that came out with functions such as ValidName,
 * DecodeBase64 or ParseSummary. Input that fails a check gives an empty optional or false. The
 * functions share no state that changes, so several threads can call them at once.
 */
#include "server/Requests.h"

#include <arpa/inet.h>

#include <algorithm>
#include <set>

namespace lr::server {

using nlohmann::json;

namespace {

bool TypeFits(const json& v, FieldType t) {
    switch (t) {
        case FieldType::String:
            return v.is_string();
        case FieldType::Integer:
            return v.is_number_integer();
        case FieldType::Number:
            return v.is_number() && !v.is_boolean();
    }
    return false;
}

}  // namespace

// Each listed field found with the right type is counted, and the count must equal the object's
// size. With two fields listed and three keys present, seen ends at 2 against a size of 3, and the
// object is refused. A name listed twice in `fields` would spoil the sum.
bool HasExactly(const json& object, const std::vector<Field>& fields) {
    if (!object.is_object()) return false;
    std::size_t seen = 0;
    for (const Field& f : fields) {
        const auto it = object.find(f.name);
        if (it == object.end()) {
            if (f.required) return false;
            continue;
        }
        if (!TypeFits(*it, f.type)) return false;
        ++seen;
    }
    return seen == object.size();
}

std::optional<json> ParseObject(const std::string& text, const std::vector<Field>& fields,
                                const std::vector<const char*>& objects, int maxDepth) {
    // nlohmann keeps the last of two equal keys without a word: the callback sees every key as
    // it is read, so a doubled one is caught before the object is built.
    std::vector<std::set<std::string>> keys;
    // `keys` holds one set per open object, so a key may appear in a parent and again in its
    // child, but not twice in one object. Once bad is set it stays set, and the callback turns
    // down whatever follows.
    bool bad = false;
    auto check = [&](int depth, json::parse_event_t event, json& parsed) {
        if (bad) return false;
        if (depth > maxDepth) bad = true;
        switch (event) {
            case json::parse_event_t::object_start:
                keys.emplace_back();
                break;
            case json::parse_event_t::object_end:
                if (!keys.empty()) keys.pop_back();
                break;
            case json::parse_event_t::key:
                if (keys.empty() || !keys.back().insert(parsed.get<std::string>()).second) bad = true;
                break;
            default:
                break;
        }
        return !bad;
    };
    json doc = json::parse(text, check, /*allow_exceptions=*/false);
    if (bad || doc.is_discarded() || !doc.is_object()) return std::nullopt;
    // HasExactly knows no object type, so the nested objects are taken out of a copy before the
    // count. doc keeps them for the caller, who checks their fields separately.
    json rest = doc;
    for (const char* name : objects) {
        const auto it = rest.find(name);
        if (it == rest.end() || !it->is_object()) return std::nullopt;
        rest.erase(name);
    }
    if (!HasExactly(rest, fields)) return std::nullopt;
    return doc;
}

// Gathers four characters into 24 bits and cuts them into three bytes. "TQ==" gives 19 and 16, so
// n is 0x4D0000 and the one byte is "M"; "TR==" would give the same byte but leaves 0x1000 in the
// low bits and is refused. Empty text decodes to an empty string, which is not a failure.
std::optional<std::string> DecodeBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad) return std::nullopt;  // data after padding
            v[k] = value(c);
            if (v[k] < 0) return std::nullopt;
        }
        const std::uint32_t n = static_cast<std::uint32_t>(v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3]);
        out.push_back(static_cast<char>(n >> 16));
        if (pad < 2) out.push_back(static_cast<char>(n >> 8 & 0xff));
        if (pad < 1) out.push_back(static_cast<char>(n & 0xff));
        // The bits padding leaves over must be zero: one text per byte string.
        if ((pad == 1 && (n & 0xff)) || (pad == 2 && (n & 0xffff))) return std::nullopt;
    }
    return out;
}

std::string EncodeBase64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into
        // the upper bits of n.
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(digits[n >> 18 & 63]);
        out.push_back(digits[n >> 12 & 63]);
        out.push_back(i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=');
        out.push_back(i + 2 < bytes.size() ? digits[n & 63] : '=');
    }
    return out;
}

bool ValidName(const std::string& name) {
    if (name.size() < 3 || name.size() > 16 || name.front() == ' ' || name.back() == ' ') return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_' || c == '.' || c == ' ';
        // Reading name[i - 1] is in range because a leading space was turned away above; that test
        // has to stay ahead of the loop.
        if (!ok || (c == ' ' && name[i - 1] == ' ')) return false;
    }
    return true;
}

bool ValidSubmissionId(const std::string& id) {
    if (id.size() < 8 || id.size() > 64) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

std::optional<history::RunRow> ParseSummary(const json& s) {
    static const std::vector<Field> fields = {
        {"distance", FieldType::Integer},  {"coins", FieldType::Integer},
        {"sapphires", FieldType::Integer}, {"boosts", FieldType::Integer},
        {"cones", FieldType::Integer},     {"helicopter", FieldType::String},
        {"endedBy", FieldType::String},    {"experience", FieldType::Integer},
        {"seconds", FieldType::Number},
    };
    if (!HasExactly(s, fields)) return std::nullopt;
    history::RunRow row;
    // An unsigned value is compared as unsigned, since one past the signed 64-bit range would turn
    // negative if read as signed. The limit also fits an int, so the cast loses nothing.
    auto integer = [&](const char* name, int& out) {
        const auto& v = s.at(name);
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > 1'000'000'000u
                                   : (v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 1'000'000'000))
            return false;
        out = static_cast<int>(v.get<std::int64_t>());
        return true;
    };
    if (!integer("distance", row.distance) || !integer("coins", row.coins) ||
        !integer("sapphires", row.sapphires) || !integer("boosts", row.boosts) ||
        !integer("cones", row.cones) || !integer("experience", row.experience))
        return std::nullopt;
    row.helicopter = s.at("helicopter").get<std::string>();
    row.endedBy = s.at("endedBy").get<std::string>();
    row.seconds = s.at("seconds").get<double>();
    // Written as a negated range so that a NaN, which fails both comparisons, is refused too.
    if (!(row.seconds >= 0 && row.seconds < 1e7) || row.helicopter.size() > 64 || row.endedBy.size() > 64)
        return std::nullopt;
    return row;
}

// The names and types must match the list in ParseSummary: the service stores the text made from
// this, and its worker reads it back through ParseSummary.
json SummaryJson(const history::RunRow& r) {
    return {{"distance", r.distance}, {"coins", r.coins},           {"sapphires", r.sapphires},
            {"boosts", r.boosts},     {"cones", r.cones},           {"helicopter", r.helicopter},
            {"endedBy", r.endedBy},   {"experience", r.experience}, {"seconds", r.seconds}};
}

// The text goes to binary and back, which evens out upper-case hex digits and zeros written in
// full, so two spellings of one address compare equal as strings.
std::optional<std::string> CanonicalAddress(const std::string& text) {
    unsigned char bytes[16];
    char out[INET6_ADDRSTRLEN];
    if (text.size() < INET6_ADDRSTRLEN) {
        if (inet_pton(AF_INET, text.c_str(), bytes) == 1 && inet_ntop(AF_INET, bytes, out, sizeof out))
            return std::string(out);
        if (inet_pton(AF_INET6, text.c_str(), bytes) == 1 && inet_ntop(AF_INET6, bytes, out, sizeof out))
            return std::string(out);
    }
    return std::nullopt;
}

std::string ClientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<std::string>& trustedProxies) {
    // A plain string comparison: an entry of trustedProxies matches only if it is spelled as
    // CanonicalAddress would write it.
    const auto trusted = [&](const std::string& address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) != trustedProxies.end();
    };
    const std::string self = CanonicalAddress(peer).value_or(peer);
    if (!trusted(self)) return self;
    // Say the peer is a trusted proxy and the header reads "x, y, B" with B trusted as well. B is
    // passed over, y is returned if it is an address outside the list, and x is never looked at.
    std::vector<std::string> hops;
    for (const std::string& line : forwardedFor) {
        std::size_t from = 0;
        // The <= makes a line that is empty or ends in a comma yield an empty last hop. That is no
        // address, so reaching it from the right gives the peer.
        while (from <= line.size()) {
            const std::size_t comma = std::min(line.find(',', from), line.size());
            std::string hop = line.substr(from, comma - from);
            hop.erase(0, hop.find_first_not_of(" \t"));
            hop.erase(hop.find_last_not_of(" \t") + 1);
            hops.push_back(hop);
            from = comma + 1;
        }
    }
    // From the right: past the trusted proxies, the first hop is the one the last of them saw.
    for (auto hop = hops.rbegin(); hop != hops.rend(); ++hop) {
        const auto address = CanonicalAddress(*hop);
        if (!address) return self;  // a broken chain: no one's word past it counts
        if (!trusted(*address)) return *address;
    }
    // Every hop a proxy of ours: the farthest of them.
    return hops.empty() ? self : CanonicalAddress(hops.front()).value_or(self);
}

}  // namespace lr::server
