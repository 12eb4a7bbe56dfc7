/*
 * Implements a tagged JSON value: the low bits of a one-byte tag give its type, and one storage
 * area holds a scalar, a pointer to an owned Object or Array, or a string kept inline, as a view
 * of outside text, or as an owned std::string. setType frees the old payload through
 * releasePayload and sets up the new one, while takeOver moves raw bits and zeroes the source.
 * Containers are torn down iteratively by emptyContainer. Wrong-type access and parse or decode
 * failures throw std::logic_error with a bounded message.
 */
#include "JsonValue.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace
{
    // vsnprintf writes at most 255 characters plus the terminator here, so a longer message is cut
    // at that length.
    constexpr std::size_t messageBufferSize = 256;
    // Inputs quoted in parse and decode messages are capped at this many bytes, keeping the
    // message well inside the buffer.
    constexpr std::size_t quotedBytes = 50;

    // Messages are cut to the buffer's size rather than overrun it.
    std::string formatMessage (const char* format, ...)
    {
        char buffer[messageBufferSize];
        va_list args;
        va_start (args, format);
        std::vsnprintf (buffer, sizeof (buffer), format, args);
        va_end (args);
        return buffer;
    }

    // How many bytes of a text of `length` bytes a message may quote: never
    // more than the text holds, whether or not it is zero-terminated.
    int quotableLength (std::size_t length)
    {
        // Example: a 200-byte input gives 50 and a 10-byte one gives 10; the result feeds the %.*s
        // precision, which must be an int.
        return (int) std::min (length, quotedBytes);
    }

    const char* quotableText (const char* text, std::size_t length)
    {
        return length > 0 ? text : "";
    }

    // Only the seven real types are ever stored; anything else makes a Null.
    JsonType storableType (JsonType type)
    {
        return type == JsonType::Unknown ? JsonType::Null : type;
    }

    // Type error sites (the number each message ends with).
    constexpr int asObjectSite = 686;
    constexpr int asArraySite = 699;
    constexpr int memberSite = 712;
    constexpr int stringDataSite = 765;
    constexpr int stringLengthSite = 776;
    constexpr int getBooleanSite = 787;
    constexpr int getIntegerSite = 798;
    constexpr int getFloatingSite = 809;
}

//==============================================================================
JsonValue::JsonValue() noexcept
{
    clearStorage();
}

JsonValue::JsonValue (JsonType type)
    : JsonValue()
{
    setType (type);
}

JsonValue::JsonValue (JsonValue&& other) noexcept
    : JsonValue()
{
    // Delegating first meets takeOver's rule that the receiver holds nothing of its own.
    takeOver (other);
}

JsonValue::~JsonValue()
{
    releasePayload();
}

JsonType JsonValue::getType() const noexcept
{
    // Flag bits such as inlineBit share the tag byte and are masked off, so an inline String reads
    // as plain String.
    return (JsonType) (tag & typeMask);
}

const char* JsonValue::typeName (JsonType type) noexcept
{
    switch (type)
    {
        case JsonType::Null:     return "Null";
        case JsonType::Boolean:  return "Boolean";
        case JsonType::Integer:  return "Integer";
        case JsonType::Floating: return "Floating";
        case JsonType::String:   return "String";
        case JsonType::Object:   return "Object";
        case JsonType::Array:    return "Array";
        case JsonType::Unknown:  break;
    }

    return "Unknown";
}

void JsonValue::clearStorage() noexcept
{
    std::memset (&storage, 0, sizeof (storage));
}

// Moves the other's bits over as they stand; this must hold nothing of its own.
void JsonValue::takeOver (JsonValue& other) noexcept
{
    tag = other.tag;
    stringFlags = other.stringFlags;
    storage = other.storage;

    // The other ends in the same zeroed state releasePayload leaves, so nothing moved here is
    // freed twice.
    other.tag = 0;
    other.stringFlags = 0;
    other.clearStorage();
}

//==============================================================================
// Frees whatever the value owns and leaves it Null.
void JsonValue::releasePayload() noexcept
{
    const auto type = getType();

    // Only an owned string has heap memory; freeOwnedString does nothing for inline text or a
    // view.
    if (type == JsonType::String)
        freeOwnedString();
    else if (type == JsonType::Object || type == JsonType::Array)
    {
        // Emptied first so that the delete below destroys a container of leaves and never walks
        // nested containers recursively.
        emptyContainer (*this);

        if (type == JsonType::Object)
            delete payload().object;
        else
            delete payload().array;
    }

    tag = 0;
    stringFlags = 0;
    clearStorage();
}

// Empties an Object or Array without recursion: nested containers are first
// detached onto a list on the heap, so every container is deleted holding only
// leaves, however deep the value is.
void JsonValue::emptyContainer (JsonValue& container) noexcept
{
    std::vector<JsonValue> detached;

    const auto detachNested = [&detached] (JsonValue& child)
    {
        const auto type = child.getType();

        if (type == JsonType::Object || type == JsonType::Array)
        {
            // The child stays in its container as a zeroed value, so the clear() below destroys it
            // without reaching its contents.
            detached.emplace_back();
            detached.back().takeOver (child);
        }
    };

    const auto detachChildrenAndClear = [&detachNested] (JsonValue& value)
    {
        if (value.getType() == JsonType::Object)
        {
            for (auto& member : *value.payload().object)
                detachNested (member.second);

            value.payload().object->clear();
        }
        else
        {
            for (auto& element : *value.payload().array)
                detachNested (element);

            value.payload().array->clear();
        }
    };

    detachChildrenAndClear (container);

    while (! detached.empty())
    {
        // Moved out before the pop because clearing it pushes its own nested children and the list
        // may reallocate; for [[[]]] each pass detaches one deeper level.
        JsonValue next (std::move (detached.back()));
        detached.pop_back();
        detachChildrenAndClear (next);
        // next now holds an empty container and frees it without going deeper.
    }
}

void JsonValue::setType (JsonType type)
{
    type = storableType (type);

    // Same type: an owned string keeps its buffer, emptied, and a container keeps its allocation,
    // emptied; nothing is reallocated.
    if (type == getType())
    {
        if (isOwnedString())
            payload().ownedString->clear();
        else if (type == JsonType::Object || type == JsonType::Array)
            emptyContainer (*this);

        return;
    }

    // If the allocation below throws, the value is left as releasePayload left it.
    releasePayload();

    switch (type)
    {
        case JsonType::String:
            // A new String is inline and empty, since releasePayload zeroed the length in
            // stringFlags and the text.
            tag = (std::uint8_t) JsonType::String | inlineBit;
            return;

        case JsonType::Object:
            payload().object = new Object();
            break;

        case JsonType::Array:
            payload().array = new Array();
            break;

        case JsonType::Null:
        case JsonType::Boolean:
        case JsonType::Integer:
        case JsonType::Floating:
        case JsonType::Unknown:
            break;
    }

    tag = (std::uint8_t) ((std::uint8_t) type & typeMask);
}

//==============================================================================
JsonValue& JsonValue::operator= (JsonValue&& other)
{
    if (this == &other)
        return *this;

    // The source is taken out of the other first, so that assigning a value
    // its own member or element cannot free the source on the way.
    JsonValue source;
    source.takeOver (other);

    const auto type = source.getType();

    // If setType throws, the source goes back into the other, so the other keeps its content.
    try
    {
        setType (type);
    }
    catch (...)
    {
        other.takeOver (source);
        throw;
    }

    switch (type)
    {
        case JsonType::Boolean:
        case JsonType::Integer:
        case JsonType::Floating:
            payload() = source.payload();
            break;

        case JsonType::Object:
            // This takes the source's container; the source gets the emptied or fresh one setType
            // left here and frees it when it goes.
            std::swap (payload().object, source.payload().object);
            break;

        case JsonType::Array:
            std::swap (payload().array, source.payload().array);
            break;

        case JsonType::String:
            assignString (source);
            break;

        case JsonType::Null:
        case JsonType::Unknown:
            break;
    }

    return *this;
}

void JsonValue::assignString (JsonValue& source)
{
    if (isOwnedString() && source.isOwnedString())
    {
        // Both owned: buffers are swapped, so the source frees this value's emptied one; only the
        // escape flag is carried over.
        std::swap (payload().ownedString, source.payload().ownedString);
        stringFlags = source.stringFlags & escapeBit;
        return;
    }

    // The source's escape flag is passed on, so nothing is rescanned, and a view stays a view of
    // the same outside text.
    setString (source.stringData(), source.stringLength(),
               source.stringNeedsEscaping() ? 1 : 0, source.isViewString());
}

//==============================================================================
JsonValue::Object& JsonValue::asObject()
{
    // A Null value turns into an empty Object on first use; any other non-Object type throws.
    if (getType() == JsonType::Null)
        setType (JsonType::Object);

    if (getType() != JsonType::Object)
        throwTypeError (JsonType::Object, asObjectSite);

    return *payload().object;
}

JsonValue::Array& JsonValue::asArray()
{
    if (getType() == JsonType::Null)
        setType (JsonType::Array);

    if (getType() != JsonType::Array)
        throwTypeError (JsonType::Array, asArraySite);

    return *payload().array;
}

JsonValue& JsonValue::operator[] (const std::string& key)
{
    // Indexing a Null makes it an Object, as asObject does; a Boolean, number, String or Array
    // throws.
    if (getType() == JsonType::Null)
        setType (JsonType::Object);

    if (getType() != JsonType::Object)
        throwTypeError (JsonType::Object, memberSite);

    return (*payload().object)[key];
}

//==============================================================================
void JsonValue::setBoolean (bool value)
{
    setType (JsonType::Boolean);
    payload().boolean = value;
}

void JsonValue::setInteger (std::int64_t value)
{
    setType (JsonType::Integer);
    payload().integer = value;
}

void JsonValue::setFloating (double value)
{
    setType (JsonType::Floating);
    payload().floating = value;
}

bool JsonValue::getBoolean() const
{
    if (getType() != JsonType::Boolean)
        throwTypeError (JsonType::Boolean, getBooleanSite);

    return payload().boolean;
}

std::int64_t JsonValue::getInteger() const
{
    if (getType() != JsonType::Integer)
        throwTypeError (JsonType::Integer, getIntegerSite);

    return payload().integer;
}

double JsonValue::getFloating() const
{
    if (getType() != JsonType::Floating)
        throwTypeError (JsonType::Floating, getFloatingSite);

    return payload().floating;
}

//==============================================================================
const char* JsonValue::stringData() const
{
    if (getType() != JsonType::String)
        throwTypeError (JsonType::String, stringDataSite);

    // Callers must pair this with stringLength: a view points at outside text, and nothing here
    // ensures a zero byte after it.
    if (isInlineString())
        return storage.inlineText;

    if (isViewString())
        return payload().viewText;

    return payload().ownedString->data();
}

std::size_t JsonValue::stringLength() const
{
    if (getType() != JsonType::String)
        throwTypeError (JsonType::String, stringLengthSite);

    // The inline length sits in the low bits of stringFlags; a view's length has its own 32-bit
    // field.
    if (isInlineString())
        return stringFlags & inlineLengthMask;

    if (isViewString())
        return storage.outOfLine.viewLength;

    return payload().ownedString->size();
}

JsonValue::StringForm JsonValue::stringForm() const
{
    if (getType() != JsonType::String)
        throwTypeError (JsonType::String, stringDataSite);

    if (isInlineString())
        return StringForm::Inline;

    return isViewString() ? StringForm::View : StringForm::Owned;
}

bool JsonValue::stringNeedsEscaping() const
{
    // Only an owned string can carry the flag: setString keeps inline and view forms for text that
    // needs no escaping.
    return isOwnedString() && (stringFlags & escapeBit) != 0;
}

void JsonValue::freeOwnedString() noexcept
{
    if (isOwnedString())
    {
        delete payload().ownedString;
        payload().ownedString = nullptr;
    }
}

// The owned string to fill, the present one when there is one; the value
// becomes an owned String with no flags set.
std::string& JsonValue::ownedStringForWriting()
{
    if (! isOwnedString())
    {
        // Allocated before the storage is overwritten, so a failed allocation leaves inline or
        // view text as it was.
        auto owned = std::make_unique<std::string>();
        clearStorage();
        payload().ownedString = owned.release();
    }

    // Setting the tag outright drops inlineBit, and zero flags drop viewBit and the escape bit.
    tag = (std::uint8_t) JsonType::String;
    stringFlags = 0;
    return *payload().ownedString;
}

void JsonValue::setString (const char* text, std::size_t length, int needsEscaping, bool keepReference)
{
    setType (JsonType::String);

    // A negative argument asks for a scan; 0 and 1 are taken as given. Example: "a/b" is flagged
    // for its slash.
    if (needsEscaping < 0)
    {
        needsEscaping = 0;

        for (std::size_t i = 0; i < length; ++i)
        {
            const auto c = (unsigned char) text[i];

            if (c < 0x20 || c == '"' || c == '/' || c == '\\' || c >= 0x80)
            {
                needsEscaping = 1;
                break;
            }
        }
    }

    // A view longer than its 32-bit length field can describe is stored owned.
    const bool fitsView = length <= std::numeric_limits<std::uint32_t>::max();

    // A view needs a request, no escaping and a length that fits; the text must then outlive the
    // value.
    if (needsEscaping == 0 && keepReference && fitsView)
    {
        freeOwnedString();
        clearStorage();
        storage.outOfLine.viewLength = (std::uint32_t) length;
        payload().viewText = text;
        tag = (std::uint8_t) JsonType::String;
        stringFlags = viewBit;
        return;
    }

    // Short text needing no escape is copied inline; empty text qualifies whenever it is not
    // flagged and no view was asked for.
    if (needsEscaping == 0 && length <= inlineCapacity)
    {
        freeOwnedString();

        // The text may be this value's own inline text, hence the move.
        if (length > 0)
            std::memmove (storage.inlineText, text, length);

        std::memset (storage.inlineText + length, 0, inlineCapacity - length);
        tag = (std::uint8_t) JsonType::String | inlineBit;
        stringFlags = (std::uint8_t) length;
        return;
    }

    // Everything else is owned: an existing owned buffer is reused, already emptied by setType
    // above.
    auto& owned = ownedStringForWriting();

    if (length > 0)
        owned.assign (text, length);

    stringFlags = needsEscaping != 0 ? escapeBit : 0;
}

void JsonValue::makeStringOwned()
{
    if (isOwnedString())
        return;

    // Inline or view text is copied into an owned string, ending any dependence on outside text;
    // the swap avoids a second copy.
    std::string text (stringData(), stringLength());
    ownedStringForWriting().swap (text);
}

std::string& JsonValue::toString (std::string& out)
{
    if (getType() != JsonType::String)
    {
        out.clear();
        serialize (*this, out);
        return out;
    }

    // As a side effect a string value becomes owned, whatever form it had.
    makeStringOwned();

    if (payload().ownedString != &out)
        out = *payload().ownedString;

    return out;
}

//==============================================================================
void JsonValue::throwTypeError (JsonType expected, int line) const
{
    throw std::logic_error (formatMessage ("Type error: except(%s), actual(%s).(line:%d)",
                                           typeName (expected), typeName (getType()), line));
}

void JsonValue::throwParseError (const char* text, std::size_t length, std::size_t position, int line)
{
    // Quotes at most 50 bytes of the input with the failing position; a 200-byte input shows its
    // first 50.
    throw std::logic_error (formatMessage ("Parse error: in=%.*s pos=%zu.(line:%d)",
                                           quotableLength (length), quotableText (text, length), position, line));
}

void JsonValue::throwDepthError (const char* text, std::size_t length, std::size_t position, int line)
{
    throw std::logic_error (formatMessage ("Parse error: nested deeper than %zu levels, in=%.*s pos=%zu.(line:%d)",
                                           maxDepth, quotableLength (length), quotableText (text, length),
                                           position, line));
}

void JsonValue::throwDecodeError (const char* text, std::size_t available, int line)
{
    throw std::logic_error (formatMessage ("Decode error: in=%.*s.(line:%d)",
                                           quotableLength (available), quotableText (text, available), line));
}

void JsonValue::throwInvalidCharacter (char c, int line)
{
    // Widened through unsigned char so a byte such as 0xE9 prints as e9, not as a sign-extended
    // ffffffe9.
    throw std::logic_error (formatMessage ("Decode error: invalid character=0x%x.(line:%d)",
                                           (unsigned) (unsigned char) c, line));
}
