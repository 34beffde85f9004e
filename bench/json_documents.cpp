/*
 * Generates JSON documents as text from seeded pseudo-random draws, and builds a few fixed
 * payloads by hand. Small helpers each return a finished piece of JSON text, and the document
 * functions nest these pieces from the inside out, with Object sorting members and refusing
 * repeated keys and Array refusing to be empty. Each large document owns its generator, so
 * changing one leaves the others alone, but within a document every draw moves the shared state,
 * and adding or moving one changes what follows. The accessors that return references build their
 * data on first use and keep it for the program's life.
 */
#include "json_documents.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace Quellon::ZULDesktopSDK::Bench {

namespace {

// SplitMix64 from a fixed seed: the same documents on every run and platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        // The state advances by a fixed odd step and wraps modulo 2^64, so it visits every 64-bit
        // value before repeating; the lines below only scramble a copy of it and leave the state
        // alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 0 .. bound - 1.
    std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
    // lowest .. highest.
    std::int64_t Between(std::int64_t lowest, std::int64_t highest) {
        // The added 1 makes both ends reachable: Between(3, 15) draws Below(13), which gives 0 to
        // 12, and returns 3 to 15. It needs lowest <= highest, and a span that fits in 64 signed
        // bits.
        return lowest + static_cast<std::int64_t>(Below(static_cast<std::uint64_t>(highest - lowest + 1)));
    }
    // [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Takes exactly one draw whatever the outcome. n must not be 0, since Below takes a remainder
    // by it.
    bool OneIn(std::uint64_t n) { return Below(n) == 0; }

private:
    // The whole state of the generator, and the reason it is passed by reference everywhere: a
    // copy would repeat the same draws.
    std::uint64_t state_;
};

// Picks the byte count by the size of the code point. U+3042 takes the three-byte branch and
// becomes E3 81 82. Surrogates and values above U+10FFFF are not checked for; the ranges in
// MessageText contain neither.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        // Four bytes for characters beyond U+FFFF: U+1F600 becomes F0 9F 98 80.
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The JSON string of UTF-8 text: quote, backslash and control characters
// escaped, everything else as it is; slashes escaped too when asked, as some
// services write them.
std::string Quoted(std::string_view text, bool escapeSlashes = false) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '/':
                out += escapeSlashes ? "\\/" : "/";
                break;
            default:
                // Where char is signed, bytes of multi-byte UTF-8 characters are negative. Without
                // the cast they would count as below 0x20 and be escaped one by one instead of
                // copied.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escape[8];
                    // Six characters and the closing zero, which fit the eight bytes.
                    std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(c));
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// An object of members given as key and JSON text, written in key byte order.
// A repeated key would make the two writers differ: it stops the program.
std::string Object(std::vector<std::pair<std::string, std::string>> members) {
    // Strings compare by unsigned byte, so this is the key byte order. It also puts equal keys
    // next to each other, which is why comparing with the previous member is enough to find a
    // repeat.
    std::sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i != 0 && members[i].first == members[i - 1].first) {
            std::fprintf(stderr, "a generated document repeats the key %s\n", members[i].first.c_str());
            std::abort();
        }
        // Only the key is quoted here. The value is pasted as it stands, so the caller must pass
        // finished JSON: Quoted text, a number, null, or another Object or Array.
        out += (i == 0 ? "" : ",") + Quoted(members[i].first) + ":" + members[i].second;
    }
    return out + "}";
}

// An array of JSON texts; never empty, since the model writes [] as {}.
std::string Array(const std::vector<std::string>& elements) {
    if (elements.empty()) {
        std::fprintf(stderr, "a generated document holds an empty array\n");
        std::abort();
    }
    std::string out = "[";
    for (std::size_t i = 0; i < elements.size(); ++i) {
        out += (i == 0 ? "" : ",") + elements[i];
    }
    return out + "]";
}

std::string Integer(std::int64_t value) { return std::to_string(value); }

// A number with fifteen decimals, never integral.
std::string Decimal(double value) {
    // A whole number is nudged by an amount that still shows in fifteen decimals: 0 becomes
    // 0.000000000000125. Otherwise it would be printed as an integral number written as a
    // fraction.
    if (value == std::floor(value)) {
        value += 0.000000000000125;
    }
    char text[48];
    // Fixed notation keeps exponents out of the text. The buffer suits the small values used here;
    // snprintf would cut a longer number short rather than write past the end.
    std::snprintf(text, sizeof text, "%.15f", value);
    return text;
}

// Words are joined by single spaces, with none at either end; zero words give an empty string.
std::string AsciiWords(Random& random, std::size_t words) {
    static const char* const kWords[] = {"the",    "concert", "hall",   "ticket", "season", "orchestra", "evening",
                                         "matinee", "premiere", "opera", "quartet", "night",  "festival",  "gala",
                                         "new",     "world",   "summer", "live",   "with",   "and",       "of"};
    std::string out;
    for (std::size_t i = 0; i < words; ++i) {
        out += (i == 0 ? "" : " ");
        // The bound follows the table's size, so words can be added without touching this line,
        // though the generated texts then change.
        out += kWords[random.Below(sizeof kWords / sizeof kWords[0])];
    }
    return out;
}

// Text as messages of Japanese users look: kana and kanji with some ASCII,
// spaces, line breaks and now and then a character beyond U+FFFF.
std::string MessageText(Random& random, std::size_t characters) {
    std::string out;
    for (std::size_t i = 0; i < characters; ++i) {
        // One draw picks the kind by cumulative percentages: 35 hiragana, 15 katakana, 20 kanji,
        // 20 small letters, 6 spaces, 2 line breaks, 1 quote and 1 emoji in a hundred. A draw of
        // 52, for example, falls in the kanji branch. The loop counts characters, not bytes, so
        // the result is usually longer in bytes than asked.
        const std::uint64_t kind = random.Below(100);
        if (kind < 35) {
            AppendUtf8(out, static_cast<std::uint32_t>(0x3041 + random.Below(0x56)));  // hiragana
        } else if (kind < 50) {
            AppendUtf8(out, static_cast<std::uint32_t>(0x30A1 + random.Below(0x5A)));  // katakana
        } else if (kind < 70) {
            // The range ends at U+9FA5, and each of these characters takes three bytes.
            AppendUtf8(out, static_cast<std::uint32_t>(0x4E00 + random.Below(0x51A6)));  // kanji
        } else if (kind < 90) {
            out += static_cast<char>('a' + random.Below(26));
        } else if (kind < 96) {
            out += ' ';
        } else if (kind < 98) {
            out += '\n';
        } else if (kind < 99) {
            // Left raw here, like the line break above; Quoted turns both into escapes, which is
            // how these texts come to hold some.
            out += "\"";
        } else {
            AppendUtf8(out, static_cast<std::uint32_t>(0x1F600 + random.Below(0x40)));  // emoji
        }
    }
    return out;
}

std::string Hex(Random& random, std::size_t digits) {
    std::string out;
    for (std::size_t i = 0; i < digits; ++i) {
        out += "0123456789ABCDEF"[random.Below(16)];
    }
    return out;
}

// A capital followed by small letters, 4 to 13 letters in all. Being plain ASCII letters, a name
// never needs escaping.
std::string Name(Random& random) {
    std::string out;
    const std::size_t letters = 4 + random.Below(10);
    for (std::size_t i = 0; i < letters; ++i) {
        out += static_cast<char>((i == 0 ? 'A' : 'a') + random.Below(26));
    }
    return out;
}

}  // namespace

std::string NumbersDocument() {
    Random random(0x6E756D62657273u);
    std::vector<std::string> rings;
    // Start of a random walk that runs on from ring to ring and is never reset, so neighbouring
    // points differ only in their later digits.
    double longitude = -65.613616999999977;
    double latitude = 43.420273000000009;
    std::size_t pairs = 0;
    // Checked between rings only, so the last ring is always completed. With at most 4999 points
    // in a ring, the total ends between 48000 and 52998 pairs.
    while (pairs < 48000) {
        // Mostly short rings (islands), now and then a long coast line.
        const std::size_t points = random.OneIn(20) ? 1000 + random.Below(4000) : 4 + random.Below(120);
        std::vector<std::string> ring;
        for (std::size_t i = 0; i < points; ++i) {
            // Unit less one half lies in [-0.5, 0.5), so a step moves longitude by at most 0.025
            // and latitude by at most 0.015. Two separate statements fix which of them draws
            // first.
            longitude += (random.Unit() - 0.5) * 0.05;
            latitude += (random.Unit() - 0.5) * 0.03;
            ring.push_back(Array({Decimal(longitude), Decimal(latitude)}));
        }
        pairs += points;
        // One more level of array: a ring is a list of pairs, and the coordinates are a list of
        // rings.
        rings.push_back(Array(ring));
    }
    const std::string geometry = Object({{"coordinates", Array(rings)}, {"type", Quoted("Polygon")}});
    const std::string feature = Object({{"geometry", geometry},
                                        {"properties", Object({{"name", Quoted("Canada")}})},
                                        {"type", Quoted("Feature")}});
    return Object({{"features", Array({feature})}, {"type", Quoted("FeatureCollection")}});
}

std::string ObjectsDocument() {
    Random random(0x6F626A65637473u);
    // 100000000 to 399999999, so every identifier has nine digits, and byte order of the keys is
    // also their numeric order. Nothing here prevents a repeat; where identifiers serve as keys,
    // Object would stop the program on one, which a changed seed or an added draw can bring about.
    const auto id = [&] { return static_cast<std::int64_t>(100000000 + random.Below(300000000)); };
    const auto names = [&](std::size_t count, std::size_t words) {
        std::vector<std::pair<std::string, std::string>> members;
        for (std::size_t i = 0; i < count; ++i) {
            members.emplace_back(Integer(id()), Quoted(AsciiWords(random, words)));
        }
        return Object(members);
    };
    // 1 to most identifiers, never none, because Array aborts on an empty list.
    const auto ids = [&](std::size_t most) {
        std::vector<std::string> list;
        const std::size_t count = 1 + random.Below(most);
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(Integer(id()));
        }
        return Array(list);
    };
    std::vector<std::pair<std::string, std::string>> events;
    // Kept beside the events so that performances can point at events that exist.
    std::vector<std::int64_t> eventIds;
    for (int i = 0; i < 400; ++i) {
        // Drawn once and used twice, as the member's key and as the id inside it.
        eventIds.push_back(id());
        events.emplace_back(
            Integer(eventIds.back()),
            Object({{"description", random.OneIn(4) ? Quoted(AsciiWords(random, 12)) : "null"},
                    {"id", Integer(eventIds.back())},
                    {"logo", random.OneIn(2) ? Quoted("/images/UE0AAAAA" + Hex(random, 16)) : "null"},
                    {"name", Quoted(AsciiWords(random, 3))},
                    {"subTopicIds", ids(4)},
                    {"subjectCode", "null"},
                    {"subtitle", "null"},
                    {"topicIds", ids(3)}}));
    }
    std::vector<std::string> performances;
    for (int i = 0; i < 1700; ++i) {
        std::vector<std::string> prices;
        // The count is drawn in the loop's initialiser, so it is fixed before the first pass; in
        // the condition it would be drawn again on every test. The same form is used for
        // categories, areas and mentions.
        for (std::uint64_t p = 0, count = 1 + random.Below(6); p < count; ++p) {
            prices.push_back(Object({{"amount", Integer(random.Between(5000, 150000))},
                                     {"audienceSubCategoryId", Integer(337100890)},
                                     {"seatCategoryId", Integer(id())}}));
        }
        std::vector<std::string> categories;
        // One to four categories with one to eight areas each, and one or two blocks in an area:
        // this nesting makes small objects and short arrays the bulk of the document.
        for (std::uint64_t c = 0, count = 1 + random.Below(4); c < count; ++c) {
            std::vector<std::string> areas;
            for (std::uint64_t a = 0, areaCount = 1 + random.Below(8); a < areaCount; ++a) {
                areas.push_back(Object({{"areaId", Integer(id())}, {"blockIds", ids(2)}}));
            }
            categories.push_back(Object({{"areas", Array(areas)}, {"seatCategoryId", Integer(id())}}));
        }
        // The event is picked from the list above, so each reference resolves, while some events
        // may have no performance. The start adds a multiple of 1000 up to 40000000000, which
        // stays far below 2^53.
        performances.push_back(Object({{"eventId", Integer(eventIds[random.Below(eventIds.size())])},
                                       {"id", Integer(id())},
                                       {"logo", "null"},
                                       {"name", random.OneIn(8) ? Quoted(AsciiWords(random, 2)) : "null"},
                                       {"prices", Array(prices)},
                                       {"seatCategories", Array(categories)},
                                       {"seatMapImage", "null"},
                                       {"start", Integer(1372701600000 + random.Between(0, 40000000) * 1000)},
                                       {"venueCode", Quoted("PLEYEL_PLEYEL")}}));
    }
    std::vector<std::pair<std::string, std::string>> topicSubTopics;
    for (int i = 0; i < 30; ++i) {
        topicSubTopics.emplace_back(Integer(id()), ids(12));
    }
    // A braced list is evaluated from left to right, so the helpers draw in the order written
    // here, whatever order Object then sorts the members into. Empty objects are written directly
    // as {}.
    return Object({{"areaNames", names(60, 2)},
                   {"audienceSubCategoryNames", names(3, 1)},
                   {"blockNames", "{}"},
                   {"events", Object(events)},
                   {"performances", Array(performances)},
                   {"seatCategoryNames", names(120, 2)},
                   {"subTopicNames", names(40, 2)},
                   {"subjectNames", "{}"},
                   {"topicNames", names(8, 1)},
                   {"topicSubTopics", Object(topicSubTopics)},
                   {"venueNames", Object({{"PLEYEL_PLEYEL", Quoted("Salle Pleyel")}})}});
}

std::string StringsDocument() {
    Random random(0x737472696E6773u);
    // The weekday is drawn independently of the day, so the two need not agree; only the shape and
    // the length of the text matter.
    const auto date = [&] {
        static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        // The text is 30 characters long and fits with its closing zero.
        char text[40];
        std::snprintf(text, sizeof text, "%s Aug %02d %02d:%02d:%02d +0000 2014", kDays[random.Below(7)],
                      static_cast<int>(1 + random.Below(31)), static_cast<int>(random.Below(24)),
                      static_cast<int>(random.Below(60)), static_cast<int>(random.Below(60)));
        return Quoted(text);
    };
    const auto url = [&](const char* host) {
        // The draw at the end decides for the whole address whether its slashes are escaped, so
        // about half of them make a parser handle \/ and the others do not.
        return Quoted(std::string("http://") + host + "/" + Hex(random, 10) + "/" + Name(random), random.OneIn(2));
    };
    // One author, drawn anew for each status, so no two statuses share one on purpose. Description
    // and location may be empty; the display name has at least two characters.
    const auto user = [&] {
        const std::string screenName = Name(random);
        return Object({{"contributors_enabled", "false"},
                       {"created_at", date()},
                       {"default_profile", random.OneIn(2) ? "true" : "false"},
                       {"description", Quoted(MessageText(random, random.Below(120)))},
                       {"favourites_count", Integer(random.Between(0, 50000))},
                       {"follow_request_sent", "false"},
                       {"followers_count", Integer(random.Between(0, 100000))},
                       {"following", "false"},
                       {"friends_count", Integer(random.Between(0, 5000))},
                       {"geo_enabled", random.OneIn(3) ? "true" : "false"},
                       {"id", Integer(static_cast<std::int64_t>(random.Below(3000000000)))},
                       {"id_str", Quoted(Integer(static_cast<std::int64_t>(random.Below(3000000000))))},
                       {"lang", Quoted("ja")},
                       {"listed_count", Integer(random.Between(0, 300))},
                       {"location", Quoted(MessageText(random, random.Below(12)))},
                       {"name", Quoted(MessageText(random, 2 + random.Below(10)))},
                       {"profile_background_color", Quoted(Hex(random, 6))},
                       {"profile_background_image_url", url("abs.twimg.com")},
                       {"profile_background_tile", "false"},
                       {"profile_image_url", url("pbs.twimg.com")},
                       {"profile_link_color", Quoted(Hex(random, 6))},
                       {"profile_sidebar_border_color", Quoted(Hex(random, 6))},
                       {"profile_text_color", Quoted(Hex(random, 6))},
                       {"protected", "false"},
                       {"screen_name", Quoted(screenName)},
                       {"statuses_count", Integer(random.Between(0, 100000))},
                       {"time_zone", random.OneIn(2) ? Quoted("Tokyo") : "null"},
                       {"url", random.OneIn(3) ? url("t.co") : "null"},
                       {"utc_offset", random.OneIn(2) ? Integer(32400) : "null"},
                       {"verified", "false"}});
    };
    // The caller supplies the identifier, which appears both as a number and, in id_str, as text.
    // Hashtags, addresses and mentions hold at least one entry each, as Array demands.
    const auto status = [&](std::int64_t id) {
        std::vector<std::string> mentions;
        for (std::uint64_t m = 0, count = 1 + random.Below(3); m < count; ++m) {
            mentions.push_back(Object({{"id", Integer(static_cast<std::int64_t>(random.Below(3000000000)))},
                                       {"indices", Array({Integer(0), Integer(random.Between(3, 15))})},
                                       {"name", Quoted(MessageText(random, 3 + random.Below(8)))},
                                       {"screen_name", Quoted(Name(random))}}));
        }
        return Object({{"contributors", "null"},
                       {"coordinates", "null"},
                       {"created_at", date()},
                       {"entities", Object({{"hashtags", Array({Quoted(MessageText(random, 4))})},
                                            {"urls", Array({url("t.co")})},
                                            {"user_mentions", Array(mentions)}})},
                       {"favorite_count", Integer(random.Between(0, 500))},
                       {"favorited", "false"},
                       {"geo", "null"},
                       {"id", Integer(id)},
                       {"id_str", Quoted(Integer(id))},
                       {"in_reply_to_screen_name", random.OneIn(2) ? Quoted(Name(random)) : "null"},
                       {"in_reply_to_status_id", "null"},
                       {"lang", Quoted("ja")},
                       {"metadata", Object({{"iso_language_code", Quoted("ja")}, {"result_type", Quoted("recent")}})},
                       {"place", "null"},
                       {"retweet_count", Integer(random.Between(0, 5000))},
                       {"retweeted", "false"},
                       {"source", Quoted("<a href=\"http://twitter.com/download/iphone\" rel=\"nofollow\">Twitter for "
                                         "iPhone</a>",
                                         true)},
                       {"text", Quoted(MessageText(random, 20 + random.Below(120)))},
                       {"truncated", "false"},
                       {"user", user()}});
    };
    std::vector<std::string> statuses;
    for (int i = 0; i < 330; ++i) {
        // Identifiers fall by 7919 from the max_id given below: 5058749240958156, then
        // 5058749240950237. They are all distinct and below 2^53. The loop's 330 must stay equal
        // to the count in the metadata.
        statuses.push_back(status(5058749240958156 - i * 7919));
    }
    return Object({{"search_metadata", Object({{"completed_in", Decimal(0.087)},
                                               {"count", Integer(330)},
                                               {"max_id", Integer(5058749240958156)},
                                               {"query", Quoted("%E4%B8%80")},
                                               {"refresh_url", Quoted("?since_id=5058749240958156&q=%E4%B8%80")}})},
                   {"statuses", Array(statuses)}});
}

// The first call generates all three documents, so it belongs before any timing; later calls
// return the same vector.
const std::vector<JsonDocument>& LargeDocuments() {
    static const std::vector<JsonDocument> documents = {
        {"numbers", NumbersDocument()}, {"objects", ObjectsDocument()}, {"strings", StringsDocument()}};
    return documents;
}

// Built member by member through the references that Member and Element return. All the leaves are
// texts, record_count included. The size given in the header depends on these texts and changes
// with them.
JsonValue TrackedEventPayload() {
    JsonValue payload;
    Member(payload, "_sdk_api_version") = JsonValue::FromText("5.3.4.0");
    Member(payload, "_moreData") = JsonValue::FromText("host-session-7f3a9c21");
    // This reference is used for the nested members only and is finished with before the next
    // member is added to payload.
    JsonValue& attributes = Member(payload, "component_attributes");
    Member(attributes, "input_format") = JsonValue::FromText("XML");
    Member(attributes, "output_format") = JsonValue::FromText("JSON");
    Member(attributes, "record_count") = JsonValue::FromText("1250");
    // Each doubled backslash is one in the text, so writing the payload has to escape it again.
    Member(attributes, "source_path") = JsonValue::FromText("C:\\data\\in\\orders-2026-12.xml");
    // The two bytes are the UTF-8 form of U+00E9. The space after them ends the hex escape; a
    // following hex digit would be read as part of it.
    Member(attributes, "profile") = JsonValue::FromText("caf\xC3\xA9 default");
    Member(payload, "component_id") = JsonValue::FromText("{4A1F3B2C-9D8E-4F70-A1B2-C3D4E5F60718}");
    Member(payload, "component_name") = JsonValue::FromText("Order translation");
    Member(payload, "component_type") = JsonValue::FromText("Translator");
    Element(Member(payload, "facets"), -1) = JsonValue::FromText("component");
    Member(payload, "scope") = JsonValue::FromText("C");
    Member(payload, "session_id") = JsonValue::FromText("5f0c6d2e-8a41-4b9f-9e3d-2c7b1a604e55");
    Member(payload, "type") = JsonValue::FromText("C");
    return payload;
}

// Written by hand rather than through Object, so the key order has to be kept by hand too:
// _returnCode comes first because the underscore sorts before small letters. One answer carries a
// nonzero code, and one nests an object.
const std::vector<std::string>& SmallAnswers() {
    static const std::vector<std::string> answers = {
        "{\"_returnCode\": 0}",
        "{\"_returnCode\": 0, \"session_id\": \"00001a2c-0000-0001-0000-0000b3e9c17f\"}",
        "{\"_returnCode\": 0, \"version\": 1407387768717312}",
        "{\"_returnCode\": 0, \"optedIn\": true, \"preference\": \"ask\"}",
        "{\"_returnCode\": 12}",
        "{\"_returnCode\": 0, \"strings\": {\"accept\": \"Yes, take part\", \"decline\": \"No, thanks\", "
        "\"details\": \"What we collect\", \"text\": \"Help us improve the product by sending anonymous usage "
        "data.\", \"title\": \"Product improvement\"}}",
    };
    return answers;
}

}  // namespace Quellon::ZULDesktopSDK::Bench
