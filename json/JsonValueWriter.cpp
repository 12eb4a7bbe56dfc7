/*
 * Writes a JsonValue as compact JSON text appended to a string, with no whitespace between tokens.
 * serialize sends objects and arrays to serializeContainer and everything else to serializeScalar.
 * serializeContainer walks nested containers with a heap stack of WriteFrame entries, each holding
 * one container and the iterator to its next member or element. Object keys, and strings that
 * report a need for it, pass through escapeString. Numbers are formatted by appendNumber, which
 * throws std::runtime_error on failure; text already appended for enclosing containers stays in
 * `out`.
 */
#include "JsonValue.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace
{
    // Room reserved for a number's text; every 64-bit integer and every "%.16g"
    // text is shorter.
    constexpr std::size_t numberRoom = 25;

    // Formats straight into the end of `out`: it grows the string by numberRoom bytes, lets
    // snprintf fill them, then cuts the string back to the text actually written.
    template <typename Number>
    void appendNumber (const char* format, Number number, std::string& out)
    {
        const auto start = out.size();
        out.resize (start + numberRoom);
        const int written = std::snprintf (&out[start], numberRoom, format, number);

        // snprintf returns the full length it wanted, excluding the terminating zero, so with a
        // limit of 25 any result of 25 or more means the text was cut. `out` is restored to its
        // old length before throwing.
        if (written < 0 || (std::size_t) written >= numberRoom)
        {
            out.resize (start);
            throw std::runtime_error ("Format error.");
        }

        // Drops the terminating zero and the unused room.
        out.resize (start + (std::size_t) written);
    }

    // Replaces the trailing "," of a container's last member by `closer`, or
    // appends `closer` after the opener of an empty container.
    void closeContainer (char opener, char closer, std::string& out)
    {
        // Inside a container every member ends with ",", so the last character is either that
        // comma or the container's own opener when it had no members.
        if (out.back() == opener)
            out += closer;
        else
            out.back() = closer;
    }

    // One container being written: where its walk has got to.
    struct WriteFrame
    {
        // frameFor sets exactly one of `object` and `array`; atEnd and the walk test `object` to
        // tell which iterator is live.
        const JsonValue::Object* object = nullptr;
        JsonValue::Object::const_iterator nextMember;
        const JsonValue::Array* array = nullptr;
        JsonValue::Array::const_iterator nextElement;

        bool atEnd() const
        {
            return object != nullptr ? nextMember == object->end() : nextElement == array->end();
        }
    };

    WriteFrame frameFor (const JsonValue::Object& object, std::string& out)
    {
        out += '{';
        WriteFrame frame;
        frame.object = &object;
        frame.nextMember = object.begin();
        return frame;
    }

    WriteFrame frameFor (const JsonValue::Array& array, std::string& out)
    {
        out += '[';
        WriteFrame frame;
        frame.array = &array;
        frame.nextElement = array.begin();
        return frame;
    }
}

//==============================================================================
void JsonValue::serialize (const JsonValue& value, std::string& out)
{
    // Only objects and arrays return here; every other type, Unknown included, falls through to
    // serializeScalar.
    switch (value.getType())
    {
        case JsonType::Object: serializeObject (*value.payload().object, out); return;
        case JsonType::Array:  serializeArray (*value.payload().array, out); return;
        case JsonType::Null:
        case JsonType::Boolean:
        case JsonType::Integer:
        case JsonType::Floating:
        case JsonType::String:
        case JsonType::Unknown:
            break;
    }

    serializeScalar (value, out);
}

void JsonValue::serializeScalar (const JsonValue& value, std::string& out)
{
    switch (value.getType())
    {
        case JsonType::Boolean:
            out += value.payload().boolean ? "true" : "false";
            return;

        case JsonType::Integer:
            appendNumber ("%" PRId64, value.payload().integer, out);
            return;

        case JsonType::Floating:
            appendNumber ("%.16g", value.payload().floating, out);
            return;

        case JsonType::String:
            out += '"';

            if (value.stringNeedsEscaping())
                escapeString (value.stringData(), value.stringLength(), out);
            else
                out.append (value.stringData(), value.stringLength());

            out += '"';
            return;

        case JsonType::Null:
        case JsonType::Object:
        case JsonType::Array:
        case JsonType::Unknown:
            break;
    }

    // Null and Unknown are written as null; serialize and serializeContainer never pass containers
    // here.
    out += "null";
}

void JsonValue::serializeObject (const Object& object, std::string& out)
{
    serializeContainer (&object, nullptr, out);
}

void JsonValue::serializeArray (const Array& array, std::string& out)
{
    serializeContainer (nullptr, &array, out);
}

// Containers are written with a stack of frames on the heap rather than by
// recursion, so a value nested however deep cannot exhaust the thread's stack.
// Every member and element is followed by a ","; closing a container replaces
// the last one.
void JsonValue::serializeContainer (const Object* object, const Array* array, std::string& out)
{
    // For [1,[]]: "[" is opened, "1," written, "[" pushed; the inner frame is at its end, so "]"
    // is appended after "[" and then ","; the outer frame then turns that final "," into "]",
    // giving [1,[]].
    std::vector<WriteFrame> frames;
    // A null `object` means the caller passed `array`.
    frames.push_back (object != nullptr ? frameFor (*object, out) : frameFor (*array, out));

    while (! frames.empty())
    {
        auto& frame = frames.back();

        if (frame.atEnd())
        {
            // Read before pop_back, which destroys the frame that `frame` refers to.
            const bool isObject = frame.object != nullptr;
            frames.pop_back();
            closeContainer (isObject ? '{' : '[', isObject ? '}' : ']', out);

            // A closed inner container is itself a member of its parent, so it gets the trailing
            // comma too.
            if (! frames.empty())
                out += ',';

            continue;
        }

        const JsonValue* child = nullptr;

        if (frame.object != nullptr)
        {
            out += '"';
            escapeString (frame.nextMember->first.data(), frame.nextMember->first.size(), out);
            out += "\":";
            // The post-increment moves the frame on before the child is handled, and `child`
            // points into the container rather than the frame, so it stays valid when push_back
            // reallocates `frames`.
            child = &(frame.nextMember++)->second;
        }
        else
        {
            child = &*frame.nextElement++;
        }

        // From here on `frame` may move as frames grow.
        if (child->getType() == JsonType::Object)
            frames.push_back (frameFor (*child->payload().object, out));
        else if (child->getType() == JsonType::Array)
            frames.push_back (frameFor (*child->payload().array, out));
        else
        {
            serializeScalar (*child, out);
            out += ',';
        }
    }
}

void JsonValue::escapeString (const char* text, std::size_t length, std::string& out)
{
    static const char hexDigits[] = "0123456789abcdef";

    for (std::size_t i = 0; i < length; ++i)
    {
        // Taken as unsigned so bytes of 0x80 and above are never below 0x20 and are copied
        // unchanged.
        const auto c = (unsigned char) text[i];

        switch (c)
        {
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            case '"':  out += "\\\""; break;
            case '/':  out += "\\/"; break;
            case '\\': out += "\\\\"; break;

            default:
                if (c < 0x20)
                {
                    out += "\\u00";
                    out += hexDigits[c >> 4];
                    out += hexDigits[c & 0x0F];
                }
                else
                {
                    out += (char) c;
                }
                break;
        }
    }
}
