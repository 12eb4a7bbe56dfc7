/*
 * Checks one fuzz input against the JSON library: it copies the bytes into an exact-size buffer,
 * runs the scalar readers and the string decoder on them, then parses a document, writes it,
 * parses the written text and compares the two trees. compare walks both trees in step and reports
 * the first difference with a slash path, and numbersAgree allows for the precision lost in
 * "%.16g" text. collectFacts records whether the first tree holds any Floating or any non-finite
 * number. A non-finite number ends the check, and only trees without a Floating must write the
 * same text twice. A final move assignment must leave the source Null and the moved value writing
 * the same text.
 */
#include "JsonRoundTrip.h"

#include <JsonValue.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace
{
    // Numbers pass through "%.16g" text, so they come back close, not equal;
    // a Floating that holds a whole number comes back as an Integer.
    bool numbersAgree (double a, double b)
    {
        // Exact equality catches identical values and also 0.0 against -0.0, since those compare
        // equal.
        if (a == b)
            return true;

        // When either side is infinite, the other must exceed 1e308 in magnitude with the same
        // sign. For example, the largest double is written as 1.797693134862316e+308, which is
        // above that maximum and may read back as infinity. Two infinities of opposite sign fail
        // on signbit.
        if (std::isinf (a) || std::isinf (b))
            return std::fabs (std::isinf (a) ? b : a) > 1.0e308 && std::signbit (a) == std::signbit (b);

        const double tiny = 1.0e-290;

        // Two magnitudes both under 1e-290 agree whatever their ratio, so 1e-300 and 3e-300, or 0
        // and -1e-310, pass without the relative test.
        if (std::fabs (a) < tiny && std::fabs (b) < tiny)
            return true;

        // The tolerance is relative to the larger magnitude. For 1000 and 1000.0000005 the
        // difference is 5e-7, which is within 1e-9 * 1000.0000005, about 1e-6, so they agree.
        return std::fabs (a - b) <= 1.0e-9 * std::fmax (std::fabs (a), std::fabs (b));
    }

    bool isNumber (JsonType type)
    {
        return type == JsonType::Integer || type == JsonType::Floating;
    }

    double numberOf (const JsonValue& value)
    {
        // The Integer is widened to double so that it can be compared with a Floating. An int64
        // above 2^53 loses its low bits here.
        return value.getType() == JsonType::Integer ? (double) value.getInteger() : value.getFloating();
    }

    // Facts gathered from the first parsed tree that decide which checks in checkJsonRoundTrip
    // apply. Each flag only ever goes from false to true.
    struct TreeFacts
    {
        bool hasFloating = false;
        bool hasNonFinite = false;
    };

    // Recurses through object members and array elements. Only Floating leaves change the facts,
    // and the || keeps hasNonFinite set once any element is NaN or infinite.
    void collectFacts (JsonValue& value, TreeFacts& facts)
    {
        switch (value.getType())
        {
            case JsonType::Floating:
                facts.hasFloating = true;
                facts.hasNonFinite = facts.hasNonFinite || ! std::isfinite (value.getFloating());
                break;

            case JsonType::Object:
                for (auto& member : value.asObject())
                    collectFacts (member.second, facts);
                break;

            case JsonType::Array:
                for (auto& element : value.asArray())
                    collectFacts (element, facts);
                break;

            default:
                break;
        }
    }

    // Recursion is fine here: parsed values are at most JsonValue::maxDepth deep.
    std::string compare (JsonValue& a, JsonValue& b, const std::string& path)
    {
        const auto ta = a.getType();
        const auto tb = b.getType();

        // Numbers are checked before the type test, so a whole Floating written as "2000" and read
        // back as an Integer is not reported as a type change.
        if (isNumber (ta) && isNumber (tb))
            return numbersAgree (numberOf (a), numberOf (b)) ? std::string() : "number differs at " + path;

        if (ta != tb)
            return std::string ("type ") + JsonValue::typeName (ta) + " became " + JsonValue::typeName (tb) + " at " + path;

        switch (ta)
        {
            case JsonType::Boolean:
                return a.getBoolean() == b.getBoolean() ? std::string() : "boolean differs at " + path;

            case JsonType::String:
            {
                // Both strings are built from data and length, so embedded NUL bytes are compared
                // and unterminated views are never read past their end.
                const std::string sa (a.stringData(), a.stringLength());
                const std::string sb (b.stringData(), b.stringLength());
                return sa == sb ? std::string() : "string differs at " + path;
            }

            case JsonType::Object:
            {
                auto& ma = a.asObject();
                auto& mb = b.asObject();

                // Equal sizes let the two iterators advance together. Both maps iterate in key
                // order (the writer tests show keys written sorted), so a mismatched key at the
                // same step means the key sets differ.
                if (ma.size() != mb.size())
                    return "member count differs at " + path;

                for (auto ia = ma.begin(), ib = mb.begin(); ia != ma.end(); ++ia, ++ib)
                {
                    if (ia->first != ib->first)
                        return "key differs at " + path;

                    // The child path extends the parent's, e.g. "" then "/list" then "/list/1", so
                    // a message pinpoints the first bad node.
                    auto problem = compare (ia->second, ib->second, path + "/" + ia->first);

                    if (! problem.empty())
                        return problem;
                }

                return {};
            }

            case JsonType::Array:
            {
                auto& da = a.asArray();
                auto& db = b.asArray();

                if (da.size() != db.size())
                    return "element count differs at " + path;

                for (std::size_t i = 0; i < da.size(); ++i)
                {
                    auto problem = compare (da[i], db[i], path + "/" + std::to_string (i));

                    if (! problem.empty())
                        return problem;
                }

                return {};
            }

            // Null and any other kind carry no payload, and the types already matched.
            default:
                return {};
        }
    }

    // The scalar readers and the decoder on the raw bytes; views point into them.
    void exerciseReaders (const char* text, std::size_t size)
    {
        using Reader = std::size_t (*) (JsonValue&, const char*, std::size_t, bool);
        // All four readers share one signature, so each can be run through the same loop.
        const Reader readers[] = { JsonValue::parseNull, JsonValue::parseBoolean,
                                   JsonValue::parseNumber, JsonValue::parseString };

        for (auto reader : readers)
        {
            try
            {
                // Each reader fills a fresh value, and writing it exercises the result. The
                // returned index is ignored, and only crashes or out-of-bounds reads matter here.
                JsonValue value;
                reader (value, text, size, true);
                std::string out;
                value.toString (out);
            }
            catch (const std::logic_error&) {}
        }

        // The decoder runs on the whole raw input, and a rejection is caught like the readers'.
        try
        {
            std::string out;
            JsonValue::unescapeString (text, size, out);
        }
        catch (const std::logic_error&) {}
    }
}

std::string checkJsonRoundTrip (const std::uint8_t* data, std::size_t size)
{
    // A buffer of exactly the input's size and without a terminator, so that
    // AddressSanitizer sees any read past its end.
    std::unique_ptr<char[]> buffer (new char[size > 0 ? size : 1]);

    // The input is copied byte for byte. An empty input still gets a one-byte allocation, but size
    // 0 means nothing is read from it.
    for (std::size_t i = 0; i < size; ++i)
        buffer[i] = (char) data[i];

    const char* text = buffer.get();
    exerciseReaders (text, size);

    JsonValue first;
    std::size_t end = 0;

    try
    {
        // A logic_error here means the library rejected the input, which counts as success: an
        // empty string.
        end = JsonValue::parse (first, text, size);
    }
    catch (const std::logic_error&)
    {
        return {};
    }

    // The returned index must stay within the input, or later reads from it would overrun.
    if (end > size)
        return "parse returned an index past the input";

    std::string written;
    // The text is written before the facts are collected. The value tests show that toString can
    // change how strings are stored, but not their text.
    first.toString (written);

    TreeFacts facts;
    collectFacts (first, facts);

    // Infinite numbers are written as "%.16g" writes them, which is no JSON.
    if (facts.hasNonFinite)
        return {};

    JsonValue second;

    try
    {
        // The writer's output must be consumed exactly. A shorter index means trailing text that
        // the parser left unread.
        if (JsonValue::parse (second, written.data(), written.size()) != written.size())
            return "the written text was not read to its end: " + written;
    }
    catch (const std::logic_error& e)
    {
        return std::string ("the written text does not parse: ") + e.what() + " in " + written;
    }

    // The root path is empty, so a mismatch at the top level reads "... at " with nothing after
    // it.
    auto problem = compare (first, second, "");

    if (! problem.empty())
        return problem;

    // Byte-identical rewriting is required only without Floating values, because "%.16g" need not
    // read back to the same double, and a re-parsed Floating may then write different last digits.
    if (! facts.hasFloating)
    {
        std::string rewritten;
        second.toString (rewritten);

        if (rewritten != written)
            return "writing again gives other text: " + written + " / " + rewritten;
    }

    // Moving the whole document leaves the source Null and the text unchanged.
    JsonValue moved;
    // The source is the first tree, whose text is already known, so the moved value can be checked
    // against the same text.
    moved = std::move (first);

    if (first.getType() != JsonType::Null)
        return "a moved-from value is not Null";

    std::string movedText;
    moved.toString (movedText);
    return movedText == written ? std::string() : "a moved value writes other text";
}
