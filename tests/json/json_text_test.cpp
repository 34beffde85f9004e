#include "json/json_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "failing_heap.h"
#include "json_test_support.h"

#include <cstdio>

#include "json/internal/rapidjson_config.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

JsonValue Number(double n) { return JsonValue::FromNumber(n); }
JsonValue String(const char* t) { return JsonValue::FromText(t); }

struct WriteCase {
    const char* what;
    std::function<JsonValue()> make;
    const char* text;
};

// The exact bytes the SDK receives.
const WriteCase kWriteCases[] = {
    {"null handle", [] { return JsonValue(); }, "null"},
    {"Null node", [] { return Parsed("null"); }, "null"},
    {"true", [] { return JsonValue::FromBool(true); }, "true"},
    {"false", [] { return JsonValue::FromBool(false); }, "false"},
    {"integral double", [] { return Number(2.0); }, "2"},
    {"fraction", [] { return Number(2.5); }, "2.5"},
    {"negative integer", [] { return Number(-3); }, "-3"},
    {"negative zero", [] { return Number(-0.0); }, "0"},
    {"shortest form", [] { return Number(0.1); }, "0.1"},
    {"integral beyond 64 bits", [] { return Number(1e20); }, "100000000000000000000.0"},
    {"2^63 is a double", [] { return Number(9223372036854775808.0); }, "9223372036854776000.0"},
    {"-2^63 is an integer", [] { return Number(-9223372036854775808.0); }, "-9223372036854775808"},
    {"large exponent", [] { return Number(1e300); }, "1e300"},
    {"small fraction", [] { return Number(1.5e-6); }, "0.0000015"},
    {"smaller fraction", [] { return Number(1.5e-7); }, "1.5e-7"},
    {"NaN", [] { return Number(std::numeric_limits<double>::quiet_NaN()); }, "null"},
    {"infinity", [] { return Number(std::numeric_limits<double>::infinity()); }, "null"},
    {"string", [] { return String("abc"); }, "\"abc\""},
    {"empty string", [] { return String(""); }, "\"\""},
    {"empty container", [] { return Parsed("{}"); }, "{}"},
    {"empty array is an empty object", [] { return Parsed("[]"); }, "{}"},
    {"escapes", [] { return String("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f"); },
     "\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001F\x7f\""},
    {"beyond ASCII", [] { return String("\xC3\xA9\xE2\x82\xAC"); }, "\"\\u00E9\\u20AC\""},
    {"beyond U+FFFF", [] { return String("\xF0\x9F\x98\x80"); }, "\"\\uD83D\\uDE00\""},
    {"ill-formed text", [] { return String("a\xFF" "b\xE2\x82"); }, "\"a\\uFFFDb\\uFFFD\""},
    {"array",
     [] {
         JsonValue v;
         Element(v, -1) = JsonValue::FromBool(true);
         Element(v, -1);  // a null handle
         Element(v, -1) = Parsed("[]");
         Element(v, -1) = Parsed("{}");
         return v;
     },
     "[\n    true,\n    null,\n    {},\n    {}\n]"},
    {"nesting",
     [] { return Parsed("{\"b\":{\"c\":[1,{\"d\":\"e\"}]},\"a\":null}"); },
     "{\n"
     "    \"a\": null,\n"
     "    \"b\": {\n"
     "        \"c\": [\n"
     "            1,\n"
     "            {\n"
     "                \"d\": \"e\"\n"
     "            }\n"
     "        ]\n"
     "    }\n"
     "}"},
    {"keys in byte order",
     [] {
         JsonValue v;
         Member(v, "\xC3\xA9") = Number(5);
         Member(v, "aa") = Number(4);
         Member(v, "a") = Number(3);
         Member(v, "B") = Number(2);
         Member(v, "") = Number(1);
         return v;
     },
     "{\n    \"\": 1,\n    \"B\": 2,\n    \"a\": 3,\n    \"aa\": 4,\n    \"\\u00E9\": 5\n}"},
    {"ill-formed key",
     [] {
         JsonValue v;
         Member(v, "k\xC0") = Number(1);
         return v;
     },
     "{\n    \"k\\uFFFD\": 1\n}"},
    {"members and elements: only the members",
     [] {
         JsonValue v;
         Element(v, -1) = Number(1);
         Member(v, "m") = Number(2);
         return v;
     },
     "{\n    \"m\": 2\n}"},
    {"a string that got members is an object",
     [] {
         JsonValue v = String("abc");
         Member(v, "m") = String("x");
         return v;
     },
     "{\n    \"m\": \"x\"\n}"},
};

TEST(ToJsonText, WritesTheExactBytes) {
    for (const WriteCase& c : kWriteCases) {
        EXPECT_EQ(ToJsonText(c.make()), c.text) << c.what;
    }
}

// JsonText holds the text ToJsonText writes, NUL-terminated, in its own room
// and beyond it.
TEST(ToJsonText, JsonTextHoldsTheSameText) {
    std::vector<JsonValue> values;
    for (const WriteCase& c : kWriteCases) {
        values.push_back(c.make());
    }
    values.push_back(JsonValue());
    for (std::size_t size : {1000, 1011, 1012, 1013, 5000}) {
        values.push_back(String(std::string(size, 'x').c_str()));  // its text is two bytes longer
    }
    JsonValue deep = String("leaf");
    for (int level = 0; level < 100; ++level) {
        JsonValue outer;
        Element(outer, -1) = std::move(deep);
        deep = std::move(outer);
    }
    values.push_back(std::move(deep));
    for (const JsonValue& value : values) {
        const std::string expected = ToJsonText(value);
        const JsonText text(value);
        EXPECT_EQ(std::string(text.CStr(), text.Size()), expected);
        EXPECT_EQ(text.CStr()[text.Size()], '\0');
    }
}

TEST(ToJsonText, TextFormIsNullOnlyForANullHandle) {
    SdkString text = SdkString::FromCString("stale");
    ToJsonText(JsonValue(), text);
    EXPECT_TRUE(text.IsNull());
    ToJsonText(Parsed("{\"a\":1}"), text);
    EXPECT_STREQ(text.CStr(), "{\n    \"a\": 1\n}");
    ToJsonText(Parsed("null"), text);
    EXPECT_STREQ(text.CStr(), "null");
}

TEST(ToJsonText, IllFormedTextAndNonFiniteNumbersStillGiveACompleteDocument) {
    JsonValue v;
    Member(v, "a\x80") = String("\xED\xA0\x80");
    Element(Member(v, "list"), -1) = Number(std::numeric_limits<double>::infinity());
    Element(Member(v, "list"), -1) = String("\xF4\x90\x80\x80" "end");
    Member(v, "z") = Number(-std::numeric_limits<double>::quiet_NaN());
    JsonValue back;
    ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(ToJsonText(v)), back)) << ToJsonText(v);
    EXPECT_EQ(Compact(back),
              "{\"a\\uFFFD\":\"\\uFFFD\\uFFFD\\uFFFD\",\"list\":[null,\"\\uFFFD\\uFFFD\\uFFFD\\uFFFDend\"],\"z\":null}");
}

TEST(ParseJsonText, NullOrEmptyTextLeavesOutNull) {
    JsonValue out = Number(1);
    EXPECT_FALSE(ParseJsonText(SdkString(), out));
    EXPECT_TRUE(out.IsNull());
    out = Number(1);
    EXPECT_FALSE(ParseJsonText(SdkString::FromCString(""), out));
    EXPECT_TRUE(out.IsNull());
}

TEST(ParseJsonText, MalformedTextFailsWithANullNode) {
    const char* malformed[] = {
        " ",      "\t\r\n",     "[1,]",        "{\"a\":1,}", "// c\n1",   "/* c */1",   "NaN",
        "-Infinity", "[1] x",   "1 2",         "'a'",        "{a:1}",     "[\"\\uD800\"]", "\"\x01\"",
        "01",     "[",          "{\"a\"}",     "tru",        "\"abc",     "1.",         "{\"a\":1}}",
        "\"\\x\"", "1e400",
    };
    for (const char* text : malformed) {
        JsonValue out = Number(1);
        EXPECT_FALSE(ParseJsonText(SdkString::FromCString(text), out)) << text;
        ASSERT_FALSE(out.IsNull()) << text;
        EXPECT_EQ(Type(out), JsonType::Null) << text;
        EXPECT_EQ(Size(out), 0u) << text;
        EXPECT_EQ(Text(out).Length(), 0u) << text;
    }
}

TEST(ParseJsonText, ByteOrderMarkOrAPartOfItBeforeTheRootFails) {
    const char* marked[] = {
        "\xEF\xBB{}", "\xEF{}", "\xEF\xBB\xBF{}", "\xBB{}", "\xBF{}", "\xBB\xBF{}", "\xEF\xBB\xBF \"a\"",
    };
    for (const char* text : marked) {
        JsonValue out;
        EXPECT_FALSE(ParseJsonText(SdkString::FromCString(text), out)) << ::testing::PrintToString(text);
        EXPECT_FALSE(out.IsNull()) << ::testing::PrintToString(text);
        EXPECT_EQ(Type(out), JsonType::Null) << ::testing::PrintToString(text);
        JsonValue node = Number(1);
        EXPECT_FALSE(ParseJsonText(std::string(text), node)) << ::testing::PrintToString(text);
        EXPECT_EQ(Type(node), JsonType::Null) << ::testing::PrintToString(text);
    }
    // Inside a string the same bytes are text like any other.
    JsonValue out;
    ASSERT_TRUE(ParseJsonText(SdkString::FromCString("\"\xEF\xBB\xBF\""), out));
    EXPECT_STREQ(Text(out).CStr(), "\xEF\xBB\xBF");
}

TEST(ParseJsonText, WellFormedTextGivesTheModelsValue) {
    struct Case {
        const char* text;
        const char* compact;
    };
    const Case cases[] = {
        {" \t\r\n[1] \n", "[1]"},
        {"{\"a\":1,\"a\":null}", "{\"a\":null}"},
        {"{\"a\":null,\"a\":{\"b\":1}}", "{\"a\":{\"b\":1}}"},
        {"{\"a\":{\"x\":1,\"y\":2},\"a\":{\"z\":3}}", "{\"a\":{\"z\":3}}"},
        {"[\"x\",null]", "[\"x\",null]"},
        {"\"ab\\u0000cd\"", "\"ab\""},
        {"{\"k\\u0000ey\":1}", "{\"k\":1}"},
        {"18446744073709551615", "18446744073709553000.0"},  // 2^64, in the form RapidJSON writes
        {"-9223372036854775808", "-9223372036854775808"},
        {"[1.0, -0, 1E2, 2.5e-1]", "[1,0,100,0.25]"},
        {"\"\\u00e9\\ud83d\\ude00/\\/\"", "\"\\u00E9\\uD83D\\uDE00//\""},
        {"{\"b\":[],\"a\":{}}", "{\"a\":{},\"b\":{}}"},
        {"\"[[[[{{{{\"", "\"[[[[{{{{\""},
    };
    for (const Case& c : cases) {
        JsonValue out;
        EXPECT_TRUE(ParseJsonText(SdkString::FromCString(c.text), out)) << c.text;
        EXPECT_EQ(Compact(out), c.compact) << c.text;
    }
}

TEST(ParseJsonText, RepeatedKeyKeepsOnlyTheLastValue) {
    JsonValue out;
    ASSERT_TRUE(ParseJsonText(SdkString::FromCString("{\"a\":1,\"a\":null}"), out));
    EXPECT_TRUE(HasMember(out, "a"));
    EXPECT_TRUE(FindMember(out, "a").IsNull()) << "the slot holds a null handle, not a Null node";
    EXPECT_EQ(Type(out), JsonType::Container);
}

TEST(ParseJsonText, ScalarsGetTheirTypes) {
    struct Case {
        const char* text;
        JsonType type;
        double number;
        const char* stored;
    };
    const Case cases[] = {
        {"null", JsonType::Null, 0, ""},          {"true", JsonType::Boolean, 1, ""},
        {"false", JsonType::Boolean, 0, ""},      {"-12.5", JsonType::Number, -12.5, ""},
        {"\"t\"", JsonType::String, 0, "t"},      {"[]", JsonType::Container, 0, ""},
        {"{}", JsonType::Container, 0, ""},
    };
    for (const Case& c : cases) {
        JsonValue out;
        ASSERT_TRUE(ParseJsonText(SdkString::FromCString(c.text), out)) << c.text;
        EXPECT_EQ(Type(out), c.type) << c.text;
        EXPECT_EQ(AsDouble(out), c.number) << c.text;
        EXPECT_STREQ(Text(out).CStr(), c.stored) << c.text;
    }
}

TEST(ParseJsonText, NodeFormReusesTheNodeAndFailsOnEmptyText) {
    JsonValue node = Parsed("{\"old\":[1,2]}");
    EXPECT_TRUE(ParseJsonText(std::string("[3]"), node));
    EXPECT_EQ(Compact(node), "[3]");
    EXPECT_FALSE(ParseJsonText(std::string(), node));
    ASSERT_FALSE(node.IsNull());
    EXPECT_EQ(Type(node), JsonType::Null);
    JsonValue fresh;
    EXPECT_TRUE(ParseJsonText(std::string("1"), fresh));
    EXPECT_EQ(AsInt(fresh), 1);
}

std::string Nested(int depth, const char* open, const char* close, const char* inner) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += open;
    }
    text += inner;
    for (int i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

TEST(ParseJsonText, NestingBeyondTheLimitFailsWithoutExhaustingTheStack) {
    struct Case {
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {Nested(kMaxJsonDepth, "[", "]", "1"), true},
        {Nested(kMaxJsonDepth + 1, "[", "]", "1"), false},
        {Nested(kMaxJsonDepth, "{\"a\":", "}", "1"), true},
        {Nested(kMaxJsonDepth + 1, "{\"a\":", "}", "1"), false},
        {std::string(1000000, '['), false},
        {"[\"" + std::string(100000, '[') + "\"]", true},
        {"[\"\\\"" + std::string(100000, '{') + "\"]", true},
        {std::string(600, ']') + Nested(kMaxJsonDepth + 1, "[", "]", ""), false},
    };
    for (const Case& c : cases) {
        JsonValue out;
        EXPECT_EQ(ParseJsonText(SdkString::FromStdString(c.text), out), c.parses) << c.text.substr(0, 40);
        ASSERT_FALSE(out.IsNull());
        if (!c.parses) {
            EXPECT_EQ(Type(out), JsonType::Null);
        }
    }
}

TEST(ToJsonText, DeepTreeBuiltInMemoryIsWrittenWholeOnASmallStack) {
    // Deep enough that a walk recursing once per level would need more than the
    // thread's stack; not deeper, because the indentation grows with every level.
    constexpr int kDepth = 3000;
    JsonValue root;
    JsonValue* level = &root;
    for (int i = 0; i < kDepth; ++i) {
        level = &Member(*level, "k");
    }
    *level = JsonValue::FromNumber(7);
    std::string text;
    ASSERT_TRUE(JsonTestSupport::RunOnSmallStack(256 * 1024, [&] { text = ToJsonText(root); }));
    const std::string opening = "{\n    \"k\": {\n";
    EXPECT_EQ(text.compare(0, opening.size(), opening), 0);
    EXPECT_EQ(text.back(), '}');
    std::size_t keys = 0;
    for (std::size_t at = text.find("\"k\": "); at != std::string::npos; at = text.find("\"k\": ", at + 1)) {
        ++keys;
    }
    EXPECT_EQ(keys, static_cast<std::size_t>(kDepth));
    EXPECT_NE(text.find("\"k\": 7\n"), std::string::npos);
    // Too deep to read back: the parser refuses it instead of crashing.
    JsonValue back;
    EXPECT_FALSE(ParseJsonText(SdkString::FromStdString(text), back));
}

// Inputs the round-trip fuzz target found.
TEST(JsonText, KeysThatRepairToTheSameTextKeepTheLastValueWhenReadBack) {
    JsonValue first;
    ASSERT_TRUE(ParseJsonText(SdkString::FromCString("{\"k\xE2\x82\":1,\"k\xE2\x83\":2}"), first));
    EXPECT_EQ(Size(first), 2u);
    const std::string written = ToJsonText(first);
    EXPECT_EQ(written, "{\n    \"k\\uFFFD\": 1,\n    \"k\\uFFFD\": 2\n}");
    JsonValue second;
    ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(written), second));
    EXPECT_EQ(Compact(second), "{\"k\\uFFFD\":2}");
}

TEST(JsonText, LiteralBeyondTheDoubleRangeIsWrittenAsNull) {
    // The parser (default flags) takes such literals as infinite rather than
    // failing; the writer keeps the document complete.
    JsonValue first;
    ASSERT_TRUE(ParseJsonText(SdkString::FromCString("{\"n\":[2.576931348623157e308,-1.8e308,1]}"), first));
    EXPECT_TRUE(std::isinf(AsDouble(FindElement(FindMember(first, "n"), 0))));
    EXPECT_EQ(Compact(first), "{\"n\":[null,null,1]}");
}

TEST(JsonText, LongNumbersReadBackWithinAFewUnitsInTheLastPlace) {
    // The parser's default (normal precision) mode is not correctly rounded, so
    // a long number can move by a unit or two in the last place per round trip.
    for (const char* text : {"22337203685477854775808", "-9223372036.25e-10", "2.2337203685477859e22",
                             "0.30000000000000004", "1.2345678901234567e-300"}) {
        JsonValue first;
        ASSERT_TRUE(ParseJsonText(SdkString::FromCString(text), first)) << text;
        JsonValue second;
        ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(ToJsonText(first)), second)) << text;
        const double a = AsDouble(first);
        const double b = AsDouble(second);
        EXPECT_LE(std::fabs(a - b), 8 * std::fabs(std::nextafter(a, 0.0) - a)) << text;
    }
}

TEST(JsonText, ParseWriteRoundTripsAreStable) {
    const char* texts[] = {
        "{\"type\":\"C\",\"scope\":\"C\",\"component_attributes\":{\"a\":\"1\",\"b\":\"\"},\"facets\":[\"component\"]}",
        "[[],{},[[1,2],[3]],{\"\":{\"\":null}}]",
        "{\"n\":[0.1,1e-300,1.7976931348623157e308,-5e-324,123456789012345678]}",
        "\"\\u0001\\u001f\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00ff\\uffff\\ud800\\udc00\"",
        "{\"\\u00e9\":1,\"e\":2,\"E\":3}",
    };
    for (const char* text : texts) {
        JsonValue first;
        ASSERT_TRUE(ParseJsonText(SdkString::FromCString(text), first)) << text;
        const std::string written = ToJsonText(first);
        JsonValue second;
        ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(written), second)) << written;
        EXPECT_EQ(Compare(first, second), 0) << written;
        EXPECT_EQ(ToJsonText(second), written);
    }
}

// What RapidJSON's own writer, with the same settings, writes for a document
// parsed from text: the reference for values the model holds exactly as
// RapidJSON does (keys in byte order, no empty arrays, no integral doubles).
std::string WrittenByRapidJson(const std::string& text) {
    JsonDetail::Pool pool(JsonDetail::kPoolChunkBytes);
    JsonDetail::Document document(&pool);
    document.Parse(text.c_str());
    EXPECT_FALSE(document.HasParseError()) << text.substr(0, 80);
    JsonDetail::rapidjson::StringBuffer buffer;
    JsonDetail::TextWriter writer(buffer);
    writer.SetIndent(' ', 4);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string Nested(int depth, const std::string& leaf) {
    std::string text;
    for (int i = 0; i < depth; ++i) {
        text += i % 2 == 0 ? "{\"k\":" : "[";
    }
    text += leaf;
    for (int i = depth; i-- > 0;) {
        text += i % 2 == 0 ? "}" : "]";
    }
    return text;
}

// ToJsonText writes the tree straight to the writer and sizes its text from a
// bound; the bytes must be those of RapidJSON writing a document, also for
// every kind of escape, for texts far longer than any bound of a short one,
// and for nesting deeper than the writer's first level stack.
TEST(ToJsonText, WritesWhatRapidJsonWritesForTheSameDocument) {
    std::string controls = "\"";
    for (int c = 1; c < 0x20; ++c) {
        controls += "\\u00" + std::string(1, "0123456789abcdef"[c / 16]) + "0123456789abcdef"[c % 16];
    }
    controls += "\\\"\\\\/\x7F\"";
    std::string printable;
    for (int c = 0x20; c < 0x80; ++c) {
        if (c != '"' && c != '\\') {
            printable += static_cast<char>(c);
        }
    }
    std::string manyEscapes = "\"";
    for (int i = 0; i < 5000; ++i) {
        manyEscapes += "\\n\\\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
    }
    manyEscapes += "\"";
    std::string wide = "{";
    for (int i = 0; i < 300; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "\"k%04d\":", i);
        wide += std::string(i == 0 ? "" : ",") + key + "[" + std::to_string(i) + ",\"" + std::string(40, 'x') + "\"]";
    }
    wide += "}";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"control characters, quote, backslash, slash and DEL", "{\"a\\u0001\\n\":" + controls + "}"},
        {"sequences of two, three and four bytes", "[\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\",\"\xF4\x8F\xBF\xBF\"]"},
        {"many escapes in one long text", "{\"t\":" + manyEscapes + "}"},
        {"numbers", "[0,-1,9007199254740992,-9223372036854775808,0.5,-2.25e-300,1.7976931348623157e308]"},
        {"literals", "{\"f\":false,\"n\":null,\"t\":true}"},
        {"texts written as they are, DEL and every printable", "{\" ~\x7F\":\"" + printable + "\",\"e\":\"\"}"},
        {"three hundred members", wide},
        {"nesting of 400 levels", Nested(400, "\"leaf\"")},
    };
    for (const auto& c : cases) {
        JsonValue value;
        ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(c.text), value)) << c.what;
        EXPECT_EQ(ToJsonText(value), WrittenByRapidJson(c.text)) << c.what;
    }
}

// A text is written as it is only when every byte is printable ASCII other
// than a quote or backslash, and the check reads eight bytes at a time: every
// ASCII byte and a two-byte sequence, at every place in texts of one to 17
// bytes, written as RapidJSON's writer writes that text.
TEST(ToJsonText, EveryByteAtEveryPlaceOfATextIsWrittenAsRapidJsonWritesIt) {
    const auto byWriter = [](const std::string& text) {
        JsonDetail::rapidjson::StringBuffer buffer;
        JsonDetail::TextWriter writer(buffer);
        writer.SetIndent(' ', 4);
        writer.String(text.data(), static_cast<JsonDetail::rapidjson::SizeType>(text.size()));
        return std::string(buffer.GetString(), buffer.GetSize());
    };
    std::vector<std::string> special;
    for (int byte = 1; byte < 0x80; ++byte) {
        special.emplace_back(1, static_cast<char>(byte));
    }
    special.emplace_back("\xC3\xA9");
    int written = 0;
    for (const std::string& inserted : special) {
        for (std::size_t length = inserted.size(); length <= 17; ++length) {
            for (std::size_t place = 0; place + inserted.size() <= length; ++place) {
                std::string text(length, 'a');
                text.replace(place, inserted.size(), inserted);
                ASSERT_EQ(ToJsonText(JsonValue::FromText(text.c_str())), byWriter(text))
                    << "byte " << static_cast<int>(static_cast<unsigned char>(inserted[0])) << " at " << place << " of "
                    << length;
                ++written;
            }
        }
    }
    EXPECT_GT(written, 127 * 17);
}

// Where the heap runs out inside RapidJSON, the call raises std::bad_alloc: a
// pointer RapidJSON's own allocator answers null with would be written
// through. Each case needs a request of at least a pool chunk inside RapidJSON
// before any such request of the JSON model's own.
TEST(JsonText, AnExhaustedHeapInsideRapidJsonRaisesBadAlloc) {
    const SdkString longText = SdkString::FromStdString("\"" + std::string(1 << 20, 'x') + "\"");
    const SdkString longKey = SdkString::FromStdString("{\"" + std::string(1 << 20, 'k') + "\": 1}");
    std::string elements = "[0";
    for (int i = 1; i < 20000; ++i) {
        elements += ",0";
    }
    const SdkString manyElements = SdkString::FromStdString(elements + "]");
    JsonValue deep;
    ASSERT_TRUE(ParseJsonText(SdkString::FromStdString(Nested(100, "1")), deep));
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"a long text outgrows the reader's stack", [&] { JsonValue v; static_cast<void>(ParseJsonText(longText, v)); }},
        {"a long key outgrows the reader's stack", [&] { JsonValue v; static_cast<void>(ParseJsonText(longKey, v)); }},
        {"many elements outgrow the document's stack",
         [&] { JsonValue v; static_cast<void>(ParseJsonText(manyElements, v)); }},
        {"deep nesting outgrows the writer's level stack", [&] { static_cast<void>(ToJsonText(deep)); }},
    };
    for (const auto& c : cases) {
        {
            JsonTestSupport::FailingHeap heap(JsonDetail::kPoolChunkBytes);
            EXPECT_THROW(c.call(), std::bad_alloc) << c.what;
            EXPECT_GT(heap.Refused(), 0u) << c.what;
        }
        EXPECT_NO_THROW(c.call()) << c.what << ": nothing is left broken";
    }
    JsonValue value;
    ASSERT_TRUE(ParseJsonText(longText, value));
    EXPECT_EQ(Text(value).Length(), 1u << 20);
}

// What ReadMemberAsInt reads of a text is what ParseJsonText and then
// HasMember and AsInt find in it; the number is left alone where it reads none.
TEST(JsonText, ReadMemberAsIntFindsWhatTheParsedValueHolds) {
    std::string deep = R"({"k": 1, "deep": )";
    for (int i = 0; i < kMaxJsonDepth + 1; ++i) deep += "[";
    for (int i = 0; i < kMaxJsonDepth + 1; ++i) deep += "]";
    std::string deepEnough = deep.substr(0, deep.size() - 2 * (kMaxJsonDepth + 1));
    for (int i = 0; i < kMaxJsonDepth - 1; ++i) deepEnough += "[";
    for (int i = 0; i < kMaxJsonDepth - 1; ++i) deepEnough += "]";
    const std::string texts[] = {
        R"({"k": 5})", R"({"k": -7.9})", R"({"k": 1e12})", R"({"k": -1e300})", R"({"k": 18446744073709551615})",
        R"({"k": "5"})", R"({"k": null})", R"({"k": true})", R"({"k": false})", R"({"k": {"k": 6}})",
        R"({"k": []})", R"({"k": 1, "k": 2})", R"({"k": 1, "other": 3, "k": null})", R"({"k\u0000tail": 3})",
        R"({"kk": 3})", R"({"inner": {"k": 6}})", R"([{"k": 6}])", R"("k")", "5", R"({"k": 1} x)", R"({"k": 1,})",
        "\xEF\xBB\xBF{\"k\": 1}", "{\"k\": 1", "", " ", deep + "}", deepEnough + "}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "..." : text);
        JsonValue value;
        static_cast<void>(ParseJsonText(text, value));
        const bool expected = HasMember(value, "k");
        std::int32_t number = 12345;
        ASSERT_EQ(ReadMemberAsInt(text, "k", number), expected);
        EXPECT_EQ(number, expected ? AsInt(FindMember(value, "k")) : 12345);
        std::int32_t fromC = 12345;
        EXPECT_EQ(ReadMemberAsInt(text.c_str(), "k", fromC), expected) << "the C text form";
        EXPECT_EQ(fromC, number);
    }
    std::int32_t number = 12345;
    EXPECT_FALSE(ReadMemberAsInt(static_cast<const char*>(nullptr), "k", number));
    EXPECT_EQ(number, 12345);
}

}  // namespace
