/*
 * Parses JSON text into JsonValue trees without recursion. parse reads the text once with a state
 * machine and a stack of pointers: the root at the bottom, each open container above it, and on
 * top the member or element slot awaiting a value. A slot whose value starts with a bracket
 * becomes the new container. A scalar is handed to parseString, parseNumber, parseBoolean or
 * parseNull, which return the bytes consumed, and its slot is popped. Escaped strings and keys go
 * through unescapeString, which relies on decodeUnicodeEscape, hexDigitValue and appendUtf8, and
 * every rejection throws through a throw helper carrying one of the site numbers below.
 */
#include "JsonValue.h"

#include <cstring>
#include <deque>
#include <limits>

namespace
{
    // Parse error sites (the number each message ends with).
    constexpr int documentStartSite = 1432;
    constexpr int closeAfterCommaSite = 1445;
    constexpr int keyExpectedSite = 1449;
    constexpr int keyUnterminatedSite = 1471;
    constexpr int colonExpectedSite = 1486;
    constexpr int depthSite = 1500;
    constexpr int valueRequiredSite = 1506;
    constexpr int valueStartSite = 1509;
    constexpr int objectAfterValueSite = 1535;
    constexpr int arrayAfterValueSite = 1543;
    constexpr int documentUnclosedSite = 1549;
    constexpr int openingQuoteSite = 1206;
    constexpr int closingQuoteSite = 1230;
    constexpr int numberDigitSite = 1269;
    constexpr int fractionDigitSite = 1288;
    constexpr int exponentEndSite = 1296;
    constexpr int exponentDigitSite = 1304;
    constexpr int numberEndSite = 1332;
    constexpr int nullSite = 1368;
    constexpr int booleanSite = 1386;
    constexpr int trailingBackslashSite = 379;
    constexpr int unknownEscapeSite = 391;
    constexpr int invalidHexDigitSite = 300;
    constexpr int shortUnicodeEscapeSite = 306;
    constexpr int incompletePairSite = 363;

    // The largest mantissa that may still take one more decimal digit.
    constexpr std::uint64_t mantissaLimit = 922337203685477580ull;
    // The magnitude of the most negative int64_t; a negative integer may reach it, a positive one
    // must stay below it.
    constexpr std::uint64_t twoToThe63 = 1ull << 63;
    // A mantissa of up to 18 digits is below 10^18 and so below 2^63; only at the 19th digit can
    // it reach the limits above.
    constexpr int maxIntegerDigits = 19;
    // Beyond this, the decimal scale is out of range whatever the mantissa, so
    // the exponent stops growing instead of overflowing.
    constexpr std::int64_t exponentCeiling = 1000000000000000ll;
    // powerOfTen covers exponents below 512 with its nine factors; scales at or beyond this bound
    // are not passed to it.
    constexpr std::int64_t scaleLimit = 512;

    bool isWhitespace (char c)
    {
        // Only these four characters are skipped; any other control character is left for the
        // current state to reject.
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    bool isDigit (char c)
    {
        return c >= '0' && c <= '9';
    }

    std::size_t skipWhitespace (const char* text, std::size_t length, std::size_t pos)
    {
        while (pos < length && isWhitespace (text[pos]))
            ++pos;

        return pos;
    }

    bool startsWith (const char* text, std::size_t length, std::size_t pos, const char* word)
    {
        const auto wordLength = std::strlen (word);
        // Compares without needing a terminator in `text`; it requires pos <= length, which holds
        // for every caller because pos comes from skipWhitespace.
        return length - pos >= wordLength && std::memcmp (text + pos, word, wordLength) == 0;
    }

    // Bytes that make a string need decoding and escaping.
    bool isSpecialStringByte (char c)
    {
        const auto b = (unsigned char) c;
        // '"' is absent because the string scan stops at it; '/' is included, so a string
        // containing it is stored owned and marked for escaping.
        return b < 0x20 || b >= 0x80 || b == '\\' || b == '/';
    }

    // 10^n for 0 <= n < 512, built from the powers 10^(2^i) for the set bits of n,
    // lowest first.
    double powerOfTen (std::int64_t n)
    {
        static const double factors[] = { 1e1, 1e2, 1e4, 1e8, 1e16, 1e32, 1e64, 1e128, 1e256 };
        double power = 1.0;

        // For n = 300 (bits 2, 3, 5 and 8) the loop multiplies 1e4, 1e8, 1e32 and 1e256; n must be
        // below 512 so only the nine table entries are used.
        for (int bit = 0; n != 0; ++bit, n >>= 1)
            if ((n & 1) != 0)
                power *= factors[bit];

        return power;
    }

    enum class ParserState
    {
        ObjectStart,
        ObjectNext,
        Colon,
        ValueInObject,
        ObjectAfterValue,
        ArrayStart,
        ArrayNext,
        ArrayAfterValue
    };

    // Called once a value is finished: the container on top of the stack decides whether a comma
    // or which closing bracket may follow.
    ParserState stateAfterValueIn (const JsonValue& container)
    {
        return container.getType() == JsonType::Object ? ParserState::ObjectAfterValue
                                                       : ParserState::ArrayAfterValue;
    }

    bool canStartValue (char c)
    {
        // The characters a value may start with; anything else is rejected before a slot is
        // created for it.
        return c == '"' || c == '-' || isDigit (c) || c == 't' || c == 'f' || c == 'n' || c == '{' || c == '[';
    }
}

//==============================================================================
std::size_t JsonValue::parse (JsonValue& root, const char* text, std::size_t length)
{
    // Holds pointers into the tree; they stay valid while siblings are added because std::map
    // never moves its nodes and std::deque keeps references when growing at the end.
    std::deque<JsonValue*> stack;
    stack.push_back (&root);

    std::size_t pos = skipWhitespace (text, length, 0);

    // Empty or all-whitespace input fails at the end position.
    if (pos >= length)
        throwParseError (text, length, length, documentStartSite);

    ParserState state;
    // Only an object or an array may be the document; a bare scalar such as 42 fails here.
    const char first = text[pos++];

    if (first == '{')
    {
        // Per setType, this also empties a root that already is an Object (Array) with members.
        root.setType (JsonType::Object);
        state = ParserState::ObjectStart;
    }
    else if (first == '[')
    {
        root.setType (JsonType::Array);
        state = ParserState::ArrayStart;
    }
    else
    {
        throwParseError (text, length, pos, documentStartSite);
    }

    // Pops the container that a bracket closes; true when that was the root.
    const auto closeContainer = [&stack, &state]
    {
        // The popped entry is the container itself, so the new top is its parent, whose type picks
        // the next state.
        stack.pop_back();

        if (stack.empty())
            return true;

        state = stateAfterValueIn (*stack.back());
        return false;
    };

    // pos always indexes the character being handled; key scans and scalar readers leave it on
    // their last byte so that ++pos lands just beyond.
    for (; pos < length; ++pos)
    {
        const char c = text[pos];

        if (isWhitespace (c))
            continue;

        switch (state)
        {
            case ParserState::ObjectStart:
            case ParserState::ObjectNext:
            {
                if (c == '}')
                {
                    // A '}' directly after a comma, as in {"a":1,}, is rejected; only ObjectStart
                    // allows an empty object.
                    if (state == ParserState::ObjectNext)
                        throwParseError (text, length, pos, closeAfterCommaSite);

                    if (closeContainer())
                        return pos + 1;

                    break;
                }

                if (c != '"')
                    throwParseError (text, length, pos, keyExpectedSite);

                const auto keyStart = pos + 1;
                auto end = keyStart;

                // The fast scan stops at the closing quote or the first backslash; other bytes,
                // even 0x80 and above, go into the key as they are.
                while (end < length && text[end] != '"' && text[end] != '\\')
                    ++end;

                if (end >= length)
                    throwParseError (text, length, length, documentUnclosedSite);

                std::string key;

                if (text[end] == '"')
                {
                    key.assign (text + keyStart, end - keyStart);
                }
                else
                {
                    // With escapes present, each backslash skips the byte after it so an escaped
                    // quote does not end the key; a final lone backslash can step end past length,
                    // which the next check also catches.
                    while (end < length && text[end] != '"')
                        end += text[end] == '\\' ? 2 : 1;

                    if (end >= length)
                        throwParseError (text, length, length, keyUnterminatedSite);

                    unescapeString (text + keyStart, end - keyStart, key);
                }

                auto& members = stack.back()->asObject();
                // A repeated key reuses its member: it is reset to Null and then refilled, so the
                // last occurrence wins.
                auto inserted = members.try_emplace (std::move (key));

                if (! inserted.second)
                    inserted.first->second.setType (JsonType::Null);

                // The member itself becomes the slot that ValueInObject fills.
                stack.push_back (&inserted.first->second);
                // The loop's ++pos then steps past the closing quote.
                pos = end;
                state = ParserState::Colon;
                break;
            }

            case ParserState::Colon:
                if (c != ':')
                    throwParseError (text, length, pos, colonExpectedSite);

                state = ParserState::ValueInObject;
                break;

            case ParserState::ValueInObject:
            case ParserState::ArrayStart:
            case ParserState::ArrayNext:
            {
                if (c == ']')
                {
                    // ']' is allowed only as the first thing in an array; in ArrayNext ([1,]) or
                    // after a colon ({"a":]) a value was required.
                    if (state != ParserState::ArrayStart)
                        throwParseError (text, length, pos, valueRequiredSite);

                    if (closeContainer())
                        return pos + 1;

                    break;
                }

                if (! canStartValue (c))
                    throwParseError (text, length, pos, valueStartSite);

                // Array elements get their slot here; an object member pushed its slot when its
                // key was read.
                if (state != ParserState::ValueInObject)
                {
                    auto& elements = stack.back()->asArray();
                    elements.emplace_back();
                    stack.push_back (&elements.back());
                }

                auto& target = *stack.back();

                if (c == '{' || c == '[')
                {
                    // Every entry of the stack is now a container.
                    if (stack.size() > maxDepth)
                        throwDepthError (text, length, pos, depthSite);

                    // The slot stays on the stack and becomes the container that the following
                    // tokens fill.
                    target.setType (c == '{' ? JsonType::Object : JsonType::Array);
                    state = c == '{' ? ParserState::ObjectStart : ParserState::ArrayStart;
                    break;
                }

                const auto* valueText = text + pos;
                const auto available = length - pos;
                std::size_t consumed = 0;

                // keepReference is false, so no parsed string is left as a view of `text`.
                if (c == '"')
                    consumed = parseString (target, valueText, available, false);
                else if (c == 't' || c == 'f')
                    consumed = parseBoolean (target, valueText, available, false);
                else if (c == 'n')
                    consumed = parseNull (target, valueText, available, false);
                else
                    consumed = parseNumber (target, valueText, available, false);

                // The scalar is complete: its slot is dropped and the container on top decides
                // what may follow.
                stack.pop_back();
                // consumed counts from pos and the loop adds one more: for true at pos 7, consumed
                // is 4, pos becomes 10 and the next pass reads index 11.
                pos += consumed - 1;
                state = stateAfterValueIn (*stack.back());
                break;
            }

            case ParserState::ObjectAfterValue:
            case ParserState::ArrayAfterValue:
            {
                const bool inObject = state == ParserState::ObjectAfterValue;

                if (c == ',')
                {
                    state = inObject ? ParserState::ObjectNext : ParserState::ArrayNext;
                    break;
                }

                // After a value only a comma or the matching bracket may follow, so [1 2] fails at
                // the 2 and [1} at the brace.
                if (c != (inObject ? '}' : ']'))
                    throwParseError (text, length, pos, inObject ? objectAfterValueSite : arrayAfterValueSite);

                if (closeContainer())
                    return pos + 1;

                break;
            }
        }
    }

    // Reached when the text ends with containers still open, such as [1,2 or an object awaiting
    // its colon.
    throwParseError (text, length, length, documentUnclosedSite);
}

//==============================================================================
std::size_t JsonValue::parseNull (JsonValue& target, const char* text, std::size_t length, bool)
{
    // Only the four letters are checked; the caller's next state rejects whatever follows, so
    // [nullx] fails at the x.
    const auto pos = skipWhitespace (text, length, 0);

    if (! startsWith (text, length, pos, "null"))
        throwParseError (text, length, pos, nullSite);

    target.setType (JsonType::Null);
    return pos + 4;
}

std::size_t JsonValue::parseBoolean (JsonValue& target, const char* text, std::size_t length, bool)
{
    const auto pos = skipWhitespace (text, length, 0);

    if (startsWith (text, length, pos, "true"))
    {
        target.setBoolean (true);
        return pos + 4;
    }

    if (startsWith (text, length, pos, "false"))
    {
        target.setBoolean (false);
        return pos + 5;
    }

    throwParseError (text, length, pos, booleanSite);
}

std::size_t JsonValue::parseNumber (JsonValue& target, const char* text, std::size_t length, bool)
{
    auto pos = skipWhitespace (text, length, 0);
    // Digits accumulate in one unsigned mantissa plus a decimal scale; a number without fraction
    // or exponent that fits int64_t is stored as Integer, anything else as Floating.
    bool negative = false;

    if (pos < length && text[pos] == '-')
    {
        negative = true;
        ++pos;
    }

    if (pos >= length || ! isDigit (text[pos]))
        throwParseError (text, length, pos, numberDigitSite);

    std::uint64_t mantissa = 0;
    bool full = false;                 // the integer part no longer fits the mantissa
    std::int64_t droppedDigits = 0;    // integer digits beyond a full mantissa
    std::int64_t fractionDigits = 0;   // fraction digits taken into the mantissa
    std::int64_t exponent = 0;
    bool floating = false;

    // A leading zero takes no further integer digits: in 0123 pos stops at '1', which the end
    // check below rejects.
    if (text[pos] == '0')
    {
        ++pos;

        // A bare 0 at the very end of the text needs no further checks.
        if (pos == length)
        {
            target.setInteger (0);
            return pos;
        }
    }
    else
    {
        int digits = 0;

        for (; pos < length && isDigit (text[pos]); ++pos)
        {
            // mantissaLimit keeps mantissa * 10 + 9 within 64 bits; once it is exceeded, further
            // digits only count toward the scale.
            if (full || mantissa > mantissaLimit)
            {
                full = true;
                ++droppedDigits;
                continue;
            }

            mantissa = mantissa * 10 + (std::uint64_t) (text[pos] - '0');

            // 9223372036854775807 stays an Integer; 9223372036854775808 sets full and becomes
            // Floating, while with a minus sign it is accepted and mapped to the int64_t minimum
            // below.
            if (++digits == maxIntegerDigits && mantissa >= (negative ? twoToThe63 + 1 : twoToThe63))
                full = true;
        }
    }

    if (pos < length && text[pos] == '.')
    {
        floating = true;
        ++pos;

        // A full mantissa takes no fraction digits, so they are skipped without changing the
        // value.
        if (full)
        {
            while (pos < length && isDigit (text[pos]))
                ++pos;
        }
        else
        {
            if (pos >= length || ! isDigit (text[pos]))
                throwParseError (text, length, pos, fractionDigitSite);

            // Only digits that fit are counted in fractionDigits, keeping the scale consistent
            // with what the mantissa holds.
            for (; pos < length && isDigit (text[pos]); ++pos)
            {
                if (mantissa <= mantissaLimit)
                {
                    mantissa = mantissa * 10 + (std::uint64_t) (text[pos] - '0');
                    ++fractionDigits;
                }
            }
        }
    }

    if (pos < length && (text[pos] == 'e' || text[pos] == 'E'))
    {
        floating = true;
        ++pos;

        if (pos >= length)
            throwParseError (text, length, pos, exponentEndSite);

        bool negativeExponent = false;

        if (text[pos] == '+' || text[pos] == '-')
        {
            negativeExponent = text[pos] == '-';
            ++pos;
        }

        if (pos >= length || ! isDigit (text[pos]))
            throwParseError (text, length, pos, exponentDigitSite);

        // Digits beyond exponentCeiling are still consumed; the exponent just stops growing.
        for (; pos < length && isDigit (text[pos]); ++pos)
            if (exponent < exponentCeiling)
                exponent = exponent * 10 + (text[pos] - '0');

        if (negativeExponent)
            exponent = -exponent;
    }

    if (pos < length)
    {
        const char next = text[pos];

        // A number must end at the end of the text, whitespace, a comma or a closing bracket, so
        // 1.5x is rejected here.
        if (! isWhitespace (next) && next != ',' && next != ']' && next != '}')
            throwParseError (text, length, pos, numberEndSite);
    }

    if (! floating && ! full)
    {
        if (! negative)
            target.setInteger ((std::int64_t) mantissa);
        else if (mantissa == twoToThe63)
            target.setInteger (std::numeric_limits<std::int64_t>::min());
        else
            target.setInteger (-(std::int64_t) mantissa);

        return pos;
    }

    // 1.25 gives mantissa 125, fractionDigits 2 and scale -2; 100000000000000000000 keeps 10^18
    // after 19 digits, drops two and gets scale 2.
    const auto scale = full ? exponent + droppedDigits : exponent - fractionDigits;
    double value = 0.0;

    // A zero mantissa stays zero even where the power of ten overflows to infinity.
    if (mantissa != 0 && scale > -scaleLimit && scale < scaleLimit)
    {
        // A negative scale divides by a positive power instead of multiplying by a negative one,
        // so 1.25 is computed as 125 / 100.
        const auto power = powerOfTen (scale < 0 ? -scale : scale);
        value = scale >= 0 ? (double) mantissa * power : (double) mantissa / power;
    }

    // The sign is applied last, so -0.0 yields negative zero.
    target.setFloating (negative ? -value : value);
    return pos;
}

std::size_t JsonValue::parseString (JsonValue& target, const char* text, std::size_t length, bool keepReference)
{
    const auto pos = skipWhitespace (text, length, 0);

    if (pos >= length || text[pos] != '"')
        throwParseError (text, length, pos, openingQuoteSite);

    const auto start = pos + 1;
    auto end = start;
    bool special = false;

    // A backslash is itself special, so it sets `special` before the step and every escape skips
    // its next byte; an escaped quote never ends the scan.
    while (end < length && text[end] != '"')
    {
        special = special || isSpecialStringByte (text[end]);
        end += special && text[end] == '\\' ? 2 : 1;
    }

    if (end >= length)
        throwParseError (text, length, length, closingQuoteSite);

    // Plain text is stored as it stands and marked as needing no escaping.
    if (! special)
    {
        target.setString (text + start, end - start, 0, keepReference);
    }
    else
    {
        // Special text is decoded into an owned string flagged with escapeBit, so the writer
        // escapes it again.
        target.setType (JsonType::String);
        auto& owned = target.ownedStringForWriting();
        target.stringFlags = escapeBit;
        unescapeString (text + start, end - start, owned);
    }

    // The index just past the closing quote, counted from the start of `text`.
    return end + 1;
}

//==============================================================================
void JsonValue::unescapeString (const char* text, std::size_t length, std::string& out)
{
    std::size_t i = 0;

    while (i < length)
    {
        // Each run without a backslash is copied in one append.
        const auto* backslash = static_cast<const char*> (std::memchr (text + i, '\\', length - i));
        const auto runEnd = backslash != nullptr ? (std::size_t) (backslash - text) : length;

        out.append (text + i, runEnd - i);
        i = runEnd;

        if (i >= length)
            break;

        // A backslash as the last byte has nothing to escape.
        if (i + 1 >= length)
            throwParseError (text, length, i, trailingBackslashSite);

        const char escaped = text[i + 1];

        switch (escaped)
        {
            case '"':
            case '/':
            case '\\': out += escaped; break;
            case 'b':  out += '\b'; break;
            case 'f':  out += '\f'; break;
            case 'n':  out += '\n'; break;
            case 'r':  out += '\r'; break;
            case 't':  out += '\t'; break;

            case 'u':
            {
                const auto* digits = text + i + 2;
                const auto available = length - (i + 2);
                const auto unit = decodeUnicodeEscape (digits, available);

                if (unit < 0xD800 || unit > 0xDBFF)
                {
                    appendUtf8 (unit, out);
                    i += 6;
                    continue;
                }

                if (available < 10 || digits[4] != '\\' || digits[5] != 'u')
                    throwDecodeError (digits, available, incompletePairSite);

                const auto second = decodeUnicodeEscape (digits + 6, available - 6);
                appendUtf8 (0x10000 + ((unit - 0xD800) << 10) + (second & 0x3FF), out);
                i += 12;
                continue;
            }

            default:
                throwParseError (text, length, i + 1, unknownEscapeSite);
        }

        i += 2;
    }
}

unsigned JsonValue::decodeUnicodeEscape (const char* digits, std::size_t available)
{
    if (available < 4)
        throwDecodeError (digits, available, shortUnicodeEscapeSite);

    // 00e9 gives 14 * 16 + 9 = 0xE9; any non-hex digit throws inside hexDigitValue.
    return (unsigned) (hexDigitValue (digits[0]) * 4096 + hexDigitValue (digits[1]) * 256
                        + hexDigitValue (digits[2]) * 16 + hexDigitValue (digits[3]));
}

int JsonValue::hexDigitValue (char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';

    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;

    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;

    // Throws instead of returning, so callers only ever see values from 0 to 15.
    throwInvalidCharacter (c, invalidHexDigitSite);
}

void JsonValue::appendUtf8 (std::uint32_t c, std::string& out)
{
    int continuationBytes = 0;
    unsigned lead = 0;

    // 0xE9 takes the two-byte form: lead 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
    if (c <= 0x7F)            { out += (char) c; return; }
    else if (c <= 0x7FF)      { continuationBytes = 1; lead = 0xC0; }
    else if (c <= 0xFFFF)     { continuationBytes = 2; lead = 0xE0; }
    else if (c <= 0x1FFFFF)   { continuationBytes = 3; lead = 0xF0; }
    else if (c <= 0x3FFFFFF)  { continuationBytes = 4; lead = 0xF8; }
    else if (c <= 0x7FFFFFFF) { continuationBytes = 5; lead = 0xFC; }
    else                      return;

    // The range checks above leave the lead marker's bits free, so the shifted value never
    // overlaps them.
    out += (char) (lead | (c >> (6 * continuationBytes)));

    // Each continuation byte carries six bits, most significant first.
    for (int shift = 6 * (continuationBytes - 1); shift >= 0; shift -= 6)
        out += (char) (0x80 | ((c >> shift) & 0x3F));
}
