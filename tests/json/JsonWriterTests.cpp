/*
 * Tests of the writer. Integers and Floating numbers are written as text, strings are escaped
 * according to each value's escaping flag, and object keys are written in sorted order. Parsed
 * escapes are written back, and the full table of escaped bytes is checked.
 */
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

TEST (JsonWriter, Scalars)
{
    // Builds a fresh value, lets the setter shape it, and returns its serialized text.
    const auto of = [] (auto setter)
    {
        JsonValue value;
        setter (value);
        return written (value);
    };

    // A whole Floating such as 2000.0 writes without a decimal point, and -0.0 keeps its sign.
    // With escaping 0, the quote in a"b is written raw, so the flag and not the bytes decides.
    // Bytes of 0x7f and above pass through unchanged.
    const std::pair<std::string, std::string> cases[] = {
        { of ([] (JsonValue&) {}), "null" },
        { of ([] (JsonValue& v) { v.setBoolean (true); }), "true" },
        { of ([] (JsonValue& v) { v.setBoolean (false); }), "false" },
        { of ([] (JsonValue& v) { v.setInteger (0); }), "0" },
        { of ([] (JsonValue& v) { v.setInteger (-42); }), "-42" },
        { of ([] (JsonValue& v) { v.setInteger (std::numeric_limits<std::int64_t>::min()); }), "-9223372036854775808" },
        { of ([] (JsonValue& v) { v.setInteger (std::numeric_limits<std::int64_t>::max()); }), "9223372036854775807" },
        { of ([] (JsonValue& v) { v.setFloating (0.1); }), "0.1" },
        { of ([] (JsonValue& v) { v.setFloating (1e300); }), "1e+300" },
        { of ([] (JsonValue& v) { v.setFloating (2000.0); }), "2000" },
        { of ([] (JsonValue& v) { v.setFloating (-0.0); }), "-0" },
        { of ([] (JsonValue& v) { v.setFloating (1.0 / 3.0); }), "0.3333333333333333" },
        { of ([] (JsonValue& v) { v.setFloating (-std::numeric_limits<double>::denorm_min()); }), "-4.940656458412465e-324" },
        { of ([] (JsonValue& v) { v.setFloating (std::numeric_limits<double>::max()); }), "1.797693134862316e+308" },
        { of ([] (JsonValue& v) { v.setString ("plain", 5); }), "\"plain\"" },
        { of ([] (JsonValue& v) { v.setString ("a\"b", 3, 0); }), "\"a\"b\"" },
        { of ([] (JsonValue& v) { v.setString ("a\"b/\x1f", 5, 1); }), "\"a\\\"b\\/\\u001f\"" },
        { of ([] (JsonValue& v) { v.setString ("caf\xc3\xa9\x7f", 6); }), "\"caf\xc3\xa9\x7f\"" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.first, c.second);
}

TEST (JsonWriter, Containers)
{
    JsonValue object;
    object["b"].setInteger (1);
    object["a"].setBoolean (true);
    EXPECT_EQ (written (object), R"({"a":true,"b":1})");

    EXPECT_EQ (written (JsonValue (JsonType::Object)), "{}");
    EXPECT_EQ (written (JsonValue (JsonType::Array)), "[]");

    JsonValue keys;
    keys["tab\there"].setInteger (1);
    keys["quote\"/"].setInteger (2);
    keys["\x01"].setInteger (3);
    // Keys are escaped like strings, and "\x01" sorts first by its byte value.
    EXPECT_EQ (written (keys), R"({"\u0001":3,"quote\"\/":2,"tab\there":1})");

    JsonValue nested;
    auto& list = nested["list"].asArray();
    list.emplace_back().setInteger (1);
    list.emplace_back().asArray();
    list.emplace_back()["x"].asObject();
    list.emplace_back();
    EXPECT_EQ (written (nested), R"({"list":[1,[],{"x":{}},null]})");

    // Writing appends to what the text held.
    std::string out = "prefix:";
    // serializeArray and serializeObject append, so "prefix:" and the lone "{" remain in front of
    // the output.
    JsonValue::serializeArray (list, out);
    EXPECT_EQ (out, R"(prefix:[1,[],{"x":{}},null])");
    out = "{";
    JsonValue::serializeObject (JsonValue (JsonType::Object).asObject(), out);
    EXPECT_EQ (out, "{{}");
}

TEST (JsonWriter, ParsedStringsAreWrittenBack)
{
    const std::pair<const char*, const char*> cases[] = {
        { R"(["a\/b"])", R"(["a\/b"])" },
        { R"(["a/b"])", R"(["a\/b"])" },
        { R"(["\u00e9"])", "[\"\xc3\xa9\"]" },
        { R"(["\u001F\u0000"])", R"(["\u001f\u0000"])" },
        { R"(["\b\f\n\r\t\"\\"])", R"(["\b\f\n\r\t\"\\"])" },
        { R"(["\u007f"])", "[\"\x7f\"]" },
        { R"({"a\/b":"\ud83d\ude00"})", "{\"a\\/b\":\"\xf0\x9f\x98\x80\"}" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (written (parsed (c.first)), c.second) << c.first;
}

TEST (JsonWriter, EscapeTable)
{
    std::string everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte += (char) b;

    std::string expected;
    for (int b = 0; b < 256; ++b)
    {
        switch (b)
        {
            case 0x08: expected += "\\b"; break;
            case 0x09: expected += "\\t"; break;
            case 0x0A: expected += "\\n"; break;
            case 0x0C: expected += "\\f"; break;
            case 0x0D: expected += "\\r"; break;
            case '"':  expected += "\\\""; break;
            case '/':  expected += "\\/"; break;
            case '\\': expected += "\\\\"; break;
            default:
                if (b < 0x20)
                {
                    static const char hex[] = "0123456789abcdef";
                    expected += "\\u00";
                    expected += hex[b >> 4];
                    expected += hex[b & 15];
                }
                else
                {
                    expected += (char) b;
                }
        }
    }

    std::string out;
    // The input is passed with its length, so the NUL at the front is escaped rather than ending
    // the input, as the next check confirms.
    JsonValue::escapeString (everyByte.data(), everyByte.size(), out);
    EXPECT_EQ (out, expected);
    EXPECT_EQ (out.substr (0, 12), "\\u0000\\u0001");
    EXPECT_NE (out.find ("\\u001f"), std::string::npos);
}
