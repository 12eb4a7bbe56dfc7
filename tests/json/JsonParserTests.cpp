/*
 * Tests the JSON reader on numbers, strings, the unicode helpers, whole documents, errors and
 * nesting depth, mostly through tables of cases. Each text is parsed, usually as the one element
 * of an array, and then either the value or the exact error message is compared. The helpers
 * parsed, written, textOf and logicErrorOf turn text into a value, a value back into text, and a
 * throwing call into its message. Messages are matched in full, quoted text, position and trailing
 * tag alike, so any change in how a reader reports an error changes these expectations.
 */
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    // The message that parsing `text` throws, as logicErrorOf gives it; the parse is expected to
    // fail.
    std::string parseErrorOf (const std::string& text)
    {
        return logicErrorOf ([&] { parsed (text); });
    }

    // The only element of a one-element array document.
    JsonValue elementOf (const std::string& number)
    {
        // Brackets make a bare number or string into a document. ErrorMessages shows that a
        // top-level null or string on its own is refused.
        auto root = parsed ("[" + number + "]");
        EXPECT_EQ (root.asArray().size(), 1u) << number;
        // The element is moved into a value of its own before `root` goes out of scope.
        JsonValue element;
        element = std::move (root.asArray().front());
        return element;
    }

    std::string bytesOf (const std::string& jsonString)
    {
        auto value = elementOf (jsonString);
        return textOf (value);
    }

    // A copy of `text` in a buffer of exactly its size, with no terminator, next
    // to bytes that must never show up in a message.
    struct UnterminatedText
    {
        // The 64 'Z' bytes behind the text fill the buffer, so any Z in a message shows that a
        // reader quoted beyond `length`.
        explicit UnterminatedText (const std::string& text)
            : bytes (text.size() + 64, 'Z')
        {
            std::copy (text.begin(), text.end(), bytes.begin());
            length = text.size();
        }

        const char* data() const { return bytes.data(); }

        std::vector<char> bytes;
        std::size_t length = 0;
    };
}

// Integers that fit int64 stay Integer, including the lowest value, which has no positive
// counterpart. One step past either bound gives Floating.
TEST (JsonParser, Numbers)
{
    constexpr auto int64Min = std::numeric_limits<std::int64_t>::min();
    constexpr auto int64Max = std::numeric_limits<std::int64_t>::max();

    struct IntegerCase { const char* text; std::int64_t value; };
    // "-0" reads as the integer 0 and loses its sign, unlike "-0.0" below, which stays Floating
    // with its sign kept.
    const IntegerCase integers[] = {
        { "0", 0 }, { "-0", 0 }, { "7", 7 }, { "-12", -12 }, { "10", 10 },
        { "9223372036854775807", int64Max }, { "-9223372036854775807", -int64Max },
        { "-9223372036854775808", int64Min }, { "922337203685477580", 922337203685477580 },
        { "1234567890123456789", 1234567890123456789 },
    };

    for (const auto& c : integers)
    {
        const auto value = elementOf (c.text);
        ASSERT_EQ (value.getType(), JsonType::Integer) << c.text;
        EXPECT_EQ (value.getInteger(), c.value) << c.text;
    }

    struct FloatingCase { const char* text; double value; };
    // Fractions, exponents and integers past the int64 bounds all read as Floating. Even
    // "9223372036854775807.5" is Floating, though its whole part would fit.
    const FloatingCase floatings[] = {
        { "9223372036854775808", 9.223372036854776e18 },
        { "-9223372036854775809", -9.223372036854776e18 },
        { "9300000000000000000", 9.3e18 },
        { "12345678901234567890", 1234567890123456789.0 * 10.0 },
        { "1.5", 1.5 }, { "-0.25", -0.25 }, { "0.1", 0.1 }, { "0.5", 0.5 },
        { "1.25e1", 12.5 }, { "2e3", 2000.0 }, { "1E2", 100.0 }, { "1e+2", 100.0 },
        { "1e-2", 0.01 }, { "2.50E-1", 0.25 },
        { "1e600", 0.0 }, { "1e-600", 0.0 }, { "-1e600", -0.0 },
        { "1e99999999999999999999999999", 0.0 }, { "1e-99999999999999999999999999", 0.0 },
        { "1000000000000000000000000000000e-30", 1.0 },
        { "9223372036854775807.5", 9.223372036854776e18 },
        { "1.2345678901234567890123", 1.2345678901234567890123 },
        { "12345678901234567890123.", 1234567890123456789.0 * 1e4 },
        { "0e400", 0.0 }, { "-0.0", -0.0 },
    };

    for (const auto& c : floatings)
    {
        const auto value = elementOf (c.text);
        ASSERT_EQ (value.getType(), JsonType::Floating) << c.text;
        EXPECT_DOUBLE_EQ (value.getFloating(), c.value) << c.text;
        // EXPECT_DOUBLE_EQ counts 0.0 and -0.0 as equal, so the sign is compared on its own.
        EXPECT_EQ (std::signbit (value.getFloating()), std::signbit (c.value)) << c.text;
    }

    EXPECT_TRUE (std::isinf (elementOf ("1e400").getFloating()));
}

// parseNumber returns how many bytes it read. That count includes leading whitespace and stops
// before the first byte that cannot continue a number: "  5" gives 3 and "12 " gives 2.
TEST (JsonParser, NumberReaderDirectly)
{
    struct Case { const char* text; std::size_t consumed; };
    const Case cases[] = {
        { "0", 1 }, { "  5", 3 }, { "12 ", 2 }, { "3,", 1 }, { "4]", 1 }, { "5}", 1 }, { "-1.5e3\n", 6 },
    };

    for (const auto& c : cases)
    {
        JsonValue value;
        EXPECT_EQ (JsonValue::parseNumber (value, c.text, std::strlen (c.text), false), c.consumed) << c.text;
    }
}

// Escapes decode to UTF-8, and raw UTF-8 bytes pass through unchanged.
TEST (JsonParser, Strings)
{
    struct Case { const char* json; std::string bytes; };
    const Case cases[] = {
        { R"("")", "" },
        { R"("plain")", "plain" },
        { R"("\u00e9")", "\xc3\xa9" },
        { R"("\ud83d\ude00")", "\xf0\x9f\x98\x80" },
        { R"("\u0041\u07ff\uffff")", "A\xdf\xbf\xef\xbf\xbf" },
        { R"("\udc00")", "\xed\xb0\x80" },
        { R"("\ud800\u0041")", "\xf0\x90\x81\x81" },
        { R"("\b\f\n\r\t\"\\\/")", "\b\f\n\r\t\"\\/" },
        { R"("\u0000")", std::string (1, '\0') },
        { R"("A\u00C9b")", "A\xc3\x89" "b" },
        { "\"caf\xc3\xa9\"", "caf\xc3\xa9" },
        { R"("a/b")", "a/b" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytesOf (c.json), c.bytes) << c.json;
}

// Strings under sixteen bytes are stored inline, longer ones owned. A slash, a byte above 0x7F or
// an escape makes even a short string owned and marks it as needing escaping on output.
TEST (JsonParser, StringStorage)
{
    struct Case { const char* json; JsonValue::StringForm form; bool escaped; };
    const Case cases[] = {
        { R"("fifteen bytes!!")", JsonValue::StringForm::Inline, false },
        { R"("sixteen bytes!!!")", JsonValue::StringForm::Owned, false },
        { R"("a/b")", JsonValue::StringForm::Owned, true },
        { "\"\xc3\xa9\"", JsonValue::StringForm::Owned, true },
        { R"("\n")", JsonValue::StringForm::Owned, true },
    };

    for (const auto& c : cases)
    {
        const auto value = elementOf (c.json);
        EXPECT_EQ (value.stringForm(), c.form) << c.json;
        EXPECT_EQ (value.stringNeedsEscaping(), c.escaped) << c.json;
    }

    // The string reader keeps a view when asked to.
    const std::string text = R"(  "a view of the input text" tail)";
    JsonValue view;
    // 28 counts the two leading spaces and both quotes around the 24 bytes of content. The view
    // starts at offset 3, just past the opening quote, inside `text` itself.
    EXPECT_EQ (JsonValue::parseString (view, text.data(), text.size(), true), 28u);
    EXPECT_EQ (view.stringForm(), JsonValue::StringForm::View);
    EXPECT_EQ (view.stringData(), text.data() + 3);
}

// appendUtf8 writes forms of up to six bytes for values past 0x10FFFF and nothing from 0x80000000
// on. The leading '<' shows that it appends rather than replaces.
TEST (JsonParser, UnicodeHelpers)
{
    struct Utf8Case { std::uint32_t codePoint; std::string bytes; };
    const Utf8Case utf8[] = {
        { 0x41, "A" }, { 0x7F, "\x7f" }, { 0x80, "\xc2\x80" }, { 0x7FF, "\xdf\xbf" },
        { 0x800, "\xe0\xa0\x80" }, { 0xFFFF, "\xef\xbf\xbf" }, { 0x10000, "\xf0\x90\x80\x80" },
        { 0x10FFFF, "\xf4\x8f\xbf\xbf" }, { 0x1FFFFF, "\xf7\xbf\xbf\xbf" },
        { 0x200000, "\xf8\x88\x80\x80\x80" }, { 0x3FFFFFF, "\xfb\xbf\xbf\xbf\xbf" },
        { 0x4000000, "\xfc\x84\x80\x80\x80\x80" }, { 0x7FFFFFFF, "\xfd\xbf\xbf\xbf\xbf\xbf" },
        { 0x80000000, "" }, { 0xFFFFFFFF, "" },
    };

    for (const auto& c : utf8)
    {
        std::string out = "<";
        JsonValue::appendUtf8 (c.codePoint, out);
        EXPECT_EQ (out, "<" + c.bytes) << std::hex << c.codePoint;
    }

    // Hex digits are accepted in both upper and lower case.
    const std::pair<char, int> digits[] = { { '0', 0 }, { '9', 9 }, { 'a', 10 }, { 'f', 15 }, { 'A', 10 }, { 'F', 15 } };

    for (const auto& d : digits)
        EXPECT_EQ (JsonValue::hexDigitValue (d.first), d.second);

    EXPECT_EQ (JsonValue::decodeUnicodeEscape ("00e9", 4), 0xE9u);
    // Only the first four characters are read, even when more are given.
    EXPECT_EQ (JsonValue::decodeUnicodeEscape ("D83Dxyz", 7), 0xD83Du);
}

TEST (JsonParser, Documents)
{
    // The returned offset stops right after the closing brace, so trailing whitespace is not
    // consumed. The written form puts key a before b, though b came first in the input.
    const std::string text = " \r\n\t{\"b\" : [ 1 , true , false , null , \"s\" ] , \"a\":{}}  trailing {[";
    JsonValue root;
    const auto end = JsonValue::parse (root, text.data(), text.size());
    EXPECT_EQ (text.substr (end), "  trailing {[");
    EXPECT_EQ (written (root), R"({"a":{},"b":[1,true,false,null,"s"]})");

    // Parsing again replaces what the root held.
    EXPECT_EQ (JsonValue::parse (root, "[]", 2), 2u);
    EXPECT_EQ (written (root), "[]");

    const std::pair<const char*, const char*> cases[] = {
        { "{}", "{}" },
        { "[[],{},[{}]]", "[[],{},[{}]]" },
        { R"({"k":"a","k":[1]})", R"({"k":[1]})" },
        { R"({"k":{"x":1},"k":[2]})", R"({"k":[2]})" },
        { R"({"k":"a long string value here","k":[]})", R"({"k":[]})" },
        { R"({"a\u00e9\n":1})", "{\"a\xc3\xa9\\n\":1}" },
        { "{\"a\x01" "b\":2}", R"({"a\u0001b":2})" },
        { R"([1,"x",[true]])", R"([1,"x",[true]])" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (written (parsed (c.first)), c.second) << c.first;
    }

    // A key with a control byte but no backslash is kept byte for byte.
    auto withControl = parsed ("{\"a\x01" "b\":2}");
    EXPECT_EQ (withControl.asObject().begin()->first, std::string ("a\x01" "b"));
}

// Each expected message quotes the text from where the failing reader started, then gives the
// position within that quote, then a tag. For example, "[1.]" quotes "1.]" at position 2, the byte
// after the dot.
TEST (JsonParser, ErrorMessages)
{
    const std::pair<std::string, std::string> cases[] = {
        { "", "Parse error: in= pos=0.(line:1432)" },
        { "  \t\r\n", "Parse error: in=  \t\r\n pos=5.(line:1432)" },
        { "null", "Parse error: in=null pos=1.(line:1432)" },
        { "  \"s\"", "Parse error: in=  \"s\" pos=3.(line:1432)" },
        { R"({"a":1,})", "Parse error: in={\"a\":1,} pos=7.(line:1445)" },
        { "{1}", "Parse error: in={1} pos=1.(line:1449)" },
        { R"({"a":1,]})", "Parse error: in={\"a\":1,]} pos=7.(line:1449)" },
        { "{\"a\\", "Parse error: in={\"a\\ pos=4.(line:1471)" },
        { "{\"a\\\"", "Parse error: in={\"a\\\" pos=5.(line:1471)" },
        { R"({"a" 1})", "Parse error: in={\"a\" 1} pos=5.(line:1486)" },
        { "[1,]", "Parse error: in=[1,] pos=3.(line:1506)" },
        { R"({"a":])", "Parse error: in={\"a\":] pos=5.(line:1506)" },
        { "[}", "Parse error: in=[} pos=1.(line:1509)" },
        { R"({"a":})", "Parse error: in={\"a\":} pos=5.(line:1509)" },
        { "[1,x]", "Parse error: in=[1,x] pos=3.(line:1509)" },
        { R"({"a":1])", "Parse error: in={\"a\":1] pos=6.(line:1535)" },
        { R"({"a":null x})", "Parse error: in={\"a\":null x} pos=10.(line:1535)" },
        { "[1}", "Parse error: in=[1} pos=2.(line:1543)" },
        { "[truex]", "Parse error: in=[truex] pos=5.(line:1543)" },
        { "[1,", "Parse error: in=[1, pos=3.(line:1549)" },
        { "[[]", "Parse error: in=[[] pos=3.(line:1549)" },
        { "{\"abc", "Parse error: in={\"abc pos=5.(line:1549)" },
        { "[\"abc", "Parse error: in=\"abc pos=4.(line:1230)" },
        { "[\"ab\\\"]", "Parse error: in=\"ab\\\"] pos=6.(line:1230)" },
        { "[-]", "Parse error: in=-] pos=1.(line:1269)" },
        { "[-a]", "Parse error: in=-a] pos=1.(line:1269)" },
        { "[1.]", "Parse error: in=1.] pos=2.(line:1288)" },
        { "[1.", "Parse error: in=1. pos=2.(line:1288)" },
        { "[1e", "Parse error: in=1e pos=2.(line:1296)" },
        { "[1e+]", "Parse error: in=1e+] pos=3.(line:1304)" },
        { "[1e+", "Parse error: in=1e+ pos=3.(line:1304)" },
        { "[1Ex]", "Parse error: in=1Ex] pos=2.(line:1304)" },
        { "[012]", "Parse error: in=012] pos=1.(line:1332)" },
        { "[1x]", "Parse error: in=1x] pos=1.(line:1332)" },
        { "[1.5:]", "Parse error: in=1.5:] pos=3.(line:1332)" },
        { "[nul]", "Parse error: in=nul] pos=0.(line:1368)" },
        { "[nul", "Parse error: in=nul pos=0.(line:1368)" },
        { "[tru]", "Parse error: in=tru] pos=0.(line:1386)" },
        { "[fals", "Parse error: in=fals pos=0.(line:1386)" },
        { R"(["\q"])", "Parse error: in=\\q pos=1.(line:391)" },
        { R"({"k\q":1})", "Parse error: in=k\\q pos=2.(line:391)" },
        { R"(["\u12"])", "Decode error: in=12.(line:306)" },
        { R"(["\ud83d"])", "Decode error: in=d83d.(line:363)" },
        { R"(["\ud83d\u12"])", "Decode error: in=d83d\\u12.(line:363)" },
        { R"(["\ud83dxx1234"])", "Decode error: in=d83dxx1234.(line:363)" },
        { R"(["\ud83d\u12x4"])", "Decode error: invalid character=0x78.(line:300)" },
        { R"(["\u12g4"])", "Decode error: invalid character=0x67.(line:300)" },
        { "[\"\\u12\xc3\xa9\"]", "Decode error: invalid character=0xc3.(line:300)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseErrorOf (c.first), c.second) << c.first;
}

// A reader called on its own quotes its whole input. For example, parseString on "  x" fails at 2,
// where a quote was expected.
TEST (JsonParser, ReaderAndDecoderErrorMessages)
{
    JsonValue value;

    const std::pair<std::string, std::string> cases[] = {
        { logicErrorOf ([&] { JsonValue::parseString (value, "  x", 3, false); }), "Parse error: in=  x pos=2.(line:1206)" },
        { logicErrorOf ([&] { JsonValue::parseString (value, "", 0, false); }), "Parse error: in= pos=0.(line:1206)" },
        { logicErrorOf ([&] { JsonValue::parseNumber (value, " ", 1, false); }), "Parse error: in=  pos=1.(line:1269)" },
        { logicErrorOf ([&] { JsonValue::parseNull (value, "nULL", 4, false); }), "Parse error: in=nULL pos=0.(line:1368)" },
        { logicErrorOf ([&] { JsonValue::parseBoolean (value, "", 0, false); }), "Parse error: in= pos=0.(line:1386)" },
        { logicErrorOf ([&] { std::string out; JsonValue::unescapeString ("ab\\", 3, out); }), "Parse error: in=ab\\ pos=2.(line:379)" },
        { logicErrorOf ([&] { JsonValue::decodeUnicodeEscape ("12", 2); }), "Decode error: in=12.(line:306)" },
        { logicErrorOf ([&] { JsonValue::hexDigitValue ('x'); }), "Decode error: invalid character=0x78.(line:300)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.first, c.second);
}

// Quotes are cut to 50 bytes. The number reader quotes from the first 1, giving fifty 1s with the
// x at 60. The object quote starts at the brace, 2 bytes plus 48 k's, and the 1 sits at 2 + 70 + 1
// + 1 = 74.
TEST (JsonParser, MessagesQuoteAtMostFiftyBytesOfTheGivenText)
{
    const std::string longDocument = "[" + std::string (60, '1') + "x]";
    EXPECT_EQ (parseErrorOf (longDocument),
               "Parse error: in=" + std::string (60, '1').substr (0, 50) + " pos=60.(line:1332)");

    const std::string longObject = "{\"" + std::string (70, 'k') + "\" 1}";
    EXPECT_EQ (parseErrorOf (longObject),
               "Parse error: in={\"" + std::string (48, 'k') + " pos=74.(line:1486)");

    // Unterminated texts shorter than 50 bytes: nothing beyond their end is quoted.
    const std::pair<std::string, std::string> cases[] = {
        { "[1x", "Parse error: in=1x pos=1.(line:1332)" },
        { "[\"ab", "Parse error: in=\"ab pos=3.(line:1230)" },
        { "[nu", "Parse error: in=nu pos=0.(line:1368)" },
        { "{\"a\" ", "Parse error: in={\"a\"  pos=5.(line:1549)" },
        { "[\"\\u1", "Parse error: in=\"\\u1 pos=4.(line:1230)" },
        { "  ", "Parse error: in=   pos=2.(line:1432)" },
        { "x", "Parse error: in=x pos=1.(line:1432)" },
        { "", "Parse error: in= pos=0.(line:1432)" },
    };

    for (const auto& c : cases)
    {
        // Each text sits in a buffer with no terminator, so a message that read past `length`
        // would show Z's.
        UnterminatedText text (c.first);
        JsonValue root;
        EXPECT_EQ (logicErrorOf ([&] { JsonValue::parse (root, text.data(), text.length); }), c.second) << c.first;
    }

    // An escape with a single hex digit: the message quotes only that "1", never the Z's behind
    // it.
    UnterminatedText escape ("\\u1");
    std::string out;
    EXPECT_EQ (logicErrorOf ([&] { JsonValue::unescapeString (escape.data(), escape.length, out); }),
               "Decode error: in=1.(line:306)");
    EXPECT_EQ (logicErrorOf ([&] { JsonValue::decodeUnicodeEscape (escape.data() + 2, 1); }),
               "Decode error: in=1.(line:306)");
}

// A failed parse keeps in `root` what was read before the error: the array holds 2 but not the x.
// 17 is the text's full length.
TEST (JsonParser, ErrorsKeepWhatWasRead)
{
    JsonValue root;
    EXPECT_THROW (JsonValue::parse (root, R"({"a":1,"b":[2,x]})", 17), std::logic_error);
    EXPECT_EQ (written (root), R"({"a":1,"b":[2]})");
}

TEST (JsonParser, NestingDepthIsBounded)
{
    const auto nested = [] (std::size_t depth, char open, char close)
    {
        return std::string (depth, open) + std::string (depth, close);
    };

    const auto deepest = nested (JsonValue::maxDepth, '[', ']');
    auto root = parsed (deepest);
    EXPECT_EQ (written (root), deepest);

    // maxDepth - 1 nested objects around one array reach exactly maxDepth levels.
    std::string objects;
    for (std::size_t i = 1; i < JsonValue::maxDepth; ++i)
        objects += "{\"k\":";
    objects += "[]" + std::string (JsonValue::maxDepth - 1, '}');
    EXPECT_EQ (written (parsed (objects)), objects);

    // With maxDepth + 1 brackets, the bracket at index 512 is the first too deep. In the object
    // case the object is one level, so the 512th '[' at 5 + 511 = 516 is refused, and the quote is
    // 5 bytes plus 45 brackets.
    EXPECT_EQ (parseErrorOf (nested (JsonValue::maxDepth + 1, '[', ']')),
               "Parse error: nested deeper than 512 levels, in=" + std::string (50, '[') + " pos=512.(line:1500)");
    EXPECT_EQ (parseErrorOf ("{\"k\":" + nested (JsonValue::maxDepth, '[', ']') + "}"),
               "Parse error: nested deeper than 512 levels, in={\"k\":" + std::string (45, '[') + " pos=516.(line:1500)");

    // Many thousand levels are refused as quickly, whatever the input holds further on.
    for (const char* open : { "[", "{\"\":" })
    {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += open;

        JsonValue value;
        EXPECT_THROW (JsonValue::parse (value, text.data(), text.size()), std::logic_error);
    }
}
