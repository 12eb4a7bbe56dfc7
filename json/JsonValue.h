#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>

// The seven kinds of JSON value; Unknown is never the type of a value, it only
// appears in messages.
enum class JsonType : std::uint8_t
{
    Null     = 0,
    Boolean  = 1,
    Integer  = 2,
    Floating = 3,
    String   = 4,
    Object   = 5,
    Array    = 6,
    Unknown  = 7
};

// A compact tagged JSON value with its parser and writer.
//
// Strings take one of three forms: up to 15 bytes inline in the value itself;
// a view of text owned by somebody else (which must outlive the value); or an
// owned std::string, which is also the form of every string that needs escaping
// when written. Values own their payload and are moved, never copied.
//
// Every misuse and every syntax error throws std::logic_error; a number that
// cannot be formatted throws std::runtime_error. Each message ends with
// "(line:N)", N being a fixed number per throwing site.
//
// Nesting is bounded: the parser refuses documents nested deeper than maxDepth
// containers; writing and destroying walk values with a stack on the heap, so
// even values built deeper by code cannot exhaust the thread's stack.
class JsonValue
{
public:
    using Object = std::map<std::string, JsonValue>;
    using Array = std::deque<JsonValue>;

    enum class StringForm { Inline, View, Owned };

    static constexpr std::size_t inlineCapacity = 15;
    static constexpr std::size_t maxDepth = 512;

    JsonValue() noexcept;
    // A value of `type` with an empty payload: false, 0, 0.0, "", {} or [].
    explicit JsonValue (JsonType type);
    // Takes over the other's value as it stands; the other becomes Null.
    JsonValue (JsonValue&& other) noexcept;
    // Takes over the other's value; the other becomes Null. A viewed string stays
    // a view of the same text; other strings are stored as setString would.
    JsonValue& operator= (JsonValue&& other);
    ~JsonValue();

    JsonValue (const JsonValue&) = delete;
    JsonValue& operator= (const JsonValue&) = delete;

    JsonType getType() const noexcept;
    static const char* typeName (JsonType type) noexcept;

    // Changes the type. The same type empties an owned string, a map or a deque
    // and keeps any other value; another type frees the payload and starts empty.
    void setType (JsonType type);

    //==========================================================================
    // Containers. A Null value first becomes an empty Object (Array).
    Object& asObject();
    Array& asArray();
    // The member of `key`, inserted as Null when absent.
    JsonValue& operator[] (const std::string& key);

    //==========================================================================
    // Scalars.
    void setBoolean (bool value);
    void setInteger (std::int64_t value);
    void setFloating (double value);
    bool getBoolean() const;
    std::int64_t getInteger() const;
    double getFloating() const;

    //==========================================================================
    // Strings. The text is a byte string (UTF-8 by convention) and is not
    // zero-terminated. On a value of another type these throw the type error.
    const char* stringData() const;
    std::size_t stringLength() const;
    StringForm stringForm() const;
    // True for an owned string that the writer escapes.
    bool stringNeedsEscaping() const;

    // Makes the value a String holding `length` bytes of `text`. `needsEscaping`
    // is 0 or 1, or -1 to scan the text for bytes below 0x20, '"', '/', '\' and
    // bytes of 0x80 and above. A string that needs escaping is owned; otherwise
    // `keepReference` makes it a view, else it is inline when it fits.
    void setString (const char* text, std::size_t length, int needsEscaping = -1, bool keepReference = false);

    // A String's text, unquoted and unescaped (an inline or viewed string becomes
    // owned first); any other value's JSON text. Replaces the contents of `out`.
    std::string& toString (std::string& out);

    //==========================================================================
    // Parser.

    // Reads the object or array at the start of `text` (whitespace before it is
    // skipped) into `root` and returns the index just after its closing bracket;
    // text beyond that is not examined. `text` need not be zero-terminated.
    static std::size_t parse (JsonValue& root, const char* text, std::size_t length);

    // The scalar readers: each reads one value from the start of `text` (after
    // whitespace) into `target` and returns the number of bytes consumed.
    static std::size_t parseNull (JsonValue& target, const char* text, std::size_t length, bool keepReference);
    static std::size_t parseBoolean (JsonValue& target, const char* text, std::size_t length, bool keepReference);
    static std::size_t parseNumber (JsonValue& target, const char* text, std::size_t length, bool keepReference);
    static std::size_t parseString (JsonValue& target, const char* text, std::size_t length, bool keepReference);

    // Decodes the escapes of the raw text between a string's quotes and appends
    // the result to `out`.
    static void unescapeString (const char* text, std::size_t length, std::string& out);
    // The 16-bit unit of the four hexadecimal digits at `digits`; `available`
    // is the number of characters left from there.
    static unsigned decodeUnicodeEscape (const char* digits, std::size_t available);
    static int hexDigitValue (char c);
    // Appends the UTF-8 form of `codePoint` (one to six bytes; nothing from 0x80000000 on).
    static void appendUtf8 (std::uint32_t codePoint, std::string& out);

    //==========================================================================
    // Writer: compact JSON, objects in key order.
    static void serialize (const JsonValue& value, std::string& out);
    static void serializeObject (const Object& object, std::string& out);
    static void serializeArray (const Array& array, std::string& out);
    static void escapeString (const char* text, std::size_t length, std::string& out);

private:
    // tag: bits 0 to 2 the type, bit 3 an inline string.
    static constexpr std::uint8_t typeMask = 0x07;
    static constexpr std::uint8_t inlineBit = 0x08;
    // string flags: the length of an inline string, otherwise these two bits.
    static constexpr std::uint8_t inlineLengthMask = 0x0F;
    static constexpr std::uint8_t viewBit = 0x01;
    static constexpr std::uint8_t escapeBit = 0x02;

    union Payload
    {
        bool boolean;
        std::int64_t integer;
        double floating;
        std::string* ownedString;
        const char* viewText;
        Object* object;
        Array* array;
    };

    struct OutOfLine
    {
        std::uint32_t viewLength;
        Payload payload;
    };

    // The inline text overlaps the view length and the payload.
    union Storage
    {
        char inlineText[inlineCapacity];
        OutOfLine outOfLine;
    };

    std::uint8_t tag = 0;
    std::uint8_t stringFlags = 0;
    Storage storage;

    bool isInlineString() const noexcept    { return (tag & inlineBit) != 0; }
    bool isViewString() const noexcept      { return ! isInlineString() && (stringFlags & viewBit) != 0; }
    bool isOwnedString() const noexcept     { return getType() == JsonType::String && ! isInlineString() && ! isViewString(); }
    Payload& payload() noexcept             { return storage.outOfLine.payload; }
    const Payload& payload() const noexcept { return storage.outOfLine.payload; }

    void clearStorage() noexcept;
    void releasePayload() noexcept;
    void takeOver (JsonValue& other) noexcept;
    void assignString (JsonValue& source);
    std::string& ownedStringForWriting();
    void freeOwnedString() noexcept;
    void makeStringOwned();

    static void emptyContainer (JsonValue& container) noexcept;
    static void serializeScalar (const JsonValue& value, std::string& out);
    static void serializeContainer (const Object* object, const Array* array, std::string& out);

    [[noreturn]] void throwTypeError (JsonType expected, int line) const;
    [[noreturn]] static void throwParseError (const char* text, std::size_t length, std::size_t position, int line);
    [[noreturn]] static void throwDepthError (const char* text, std::size_t length, std::size_t position, int line);
    [[noreturn]] static void throwDecodeError (const char* text, std::size_t available, int line);
    [[noreturn]] static void throwInvalidCharacter (char c, int line);
};
