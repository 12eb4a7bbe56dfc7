/*
 * Unit tests of JsonValue as a value type: type names, the default contents of each constructed
 * type, type-error messages, Null turning into a requested container, and the Inline, Owned and
 * View string forms chosen by setString. They also cover setType keeping or emptying payloads,
 * moves between every kind of value, toString, and very deep trees. Many checks compare stringForm
 * and stringData addresses, so they pin storage decisions, not just text.
 */
#include "JsonTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>

using Form = JsonValue::StringForm;

TEST (JsonValue, TypeNames)
{
    const std::pair<JsonType, const char*> cases[] = {
        { JsonType::Null, "Null" },       { JsonType::Boolean, "Boolean" }, { JsonType::Integer, "Integer" },
        { JsonType::Floating, "Floating" }, { JsonType::String, "String" }, { JsonType::Object, "Object" },
        { JsonType::Array, "Array" },     { JsonType::Unknown, "Unknown" },
    };

    for (const auto& c : cases)
        EXPECT_STREQ (JsonValue::typeName (c.first), c.second);
}

TEST (JsonValue, ConstructedValuesAreEmpty)
{
    EXPECT_EQ (JsonValue().getType(), JsonType::Null);
    EXPECT_FALSE (JsonValue (JsonType::Boolean).getBoolean());
    EXPECT_EQ (JsonValue (JsonType::Integer).getInteger(), 0);
    EXPECT_EQ (JsonValue (JsonType::Floating).getFloating(), 0.0);

    JsonValue text (JsonType::String);
    EXPECT_EQ (text.stringLength(), 0u);
    EXPECT_EQ (text.stringForm(), Form::Inline);

    JsonValue object (JsonType::Object);
    EXPECT_TRUE (object.asObject().empty());
    JsonValue array (JsonType::Array);
    EXPECT_TRUE (array.asArray().empty());

    // The node size is pinned, so any layout change that grows every value fails here.
    EXPECT_EQ (sizeof (JsonValue), 24u);
}

TEST (JsonValue, TypeErrors)
{
    JsonValue integer;
    integer.setInteger (5);
    JsonValue array (JsonType::Array);
    JsonValue text;
    text.setString ("x", 1);
    JsonValue null;

    // Each message is matched in full, text included, so any change to the library's wording
    // breaks these cases.
    const std::pair<std::string, std::string> cases[] = {
        { logicErrorOf ([&] { integer.asArray(); }), "Type error: except(Array), actual(Integer).(line:699)" },
        { logicErrorOf ([&] { text.asObject(); }), "Type error: except(Object), actual(String).(line:686)" },
        { logicErrorOf ([&] { array["k"]; }), "Type error: except(Object), actual(Array).(line:712)" },
        { logicErrorOf ([&] { integer.stringData(); }), "Type error: except(String), actual(Integer).(line:765)" },
        { logicErrorOf ([&] { null.stringLength(); }), "Type error: except(String), actual(Null).(line:776)" },
        { logicErrorOf ([&] { text.getBoolean(); }), "Type error: except(Boolean), actual(String).(line:787)" },
        { logicErrorOf ([&] { array.getInteger(); }), "Type error: except(Integer), actual(Array).(line:798)" },
        { logicErrorOf ([&] { integer.getFloating(); }), "Type error: except(Floating), actual(Integer).(line:809)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.first, c.second);

    // A type error leaves the value as it was.
    EXPECT_EQ (integer.getInteger(), 5);
    EXPECT_EQ (null.getType(), JsonType::Null);
    EXPECT_TRUE (array.asArray().empty());
}

// Only a Null value converts on access: asArray, asObject and operator[] turn it into an empty
// container instead of throwing.
TEST (JsonValue, NullBecomesTheContainerAskedFor)
{
    JsonValue forArray;
    EXPECT_TRUE (forArray.asArray().empty());
    EXPECT_EQ (forArray.getType(), JsonType::Array);

    JsonValue forObject;
    EXPECT_TRUE (forObject.asObject().empty());
    EXPECT_EQ (forObject.getType(), JsonType::Object);

    JsonValue forMember;
    // operator[] inserts a Null member and returns a reference to the stored element, as the
    // address check against at() confirms.
    auto& member = forMember["key"];
    EXPECT_EQ (member.getType(), JsonType::Null);
    ASSERT_EQ (forMember.getType(), JsonType::Object);
    ASSERT_EQ (forMember.asObject().size(), 1u);
    EXPECT_EQ (&forMember.asObject().at ("key"), &member);
}

TEST (JsonValue, StringForms)
{
    const std::string fifteen = "abcdefghijklmno";
    const std::string sixteen = "abcdefghijklmnop";
    const std::string longText (300, 'x');

    // needsEscaping is -1 to let setString scan the text, 0 to declare that no escaping is needed
    // and 1 to force escaping. keepReference asks for a View of the caller's bytes.
    struct Case { std::string text; int needsEscaping; bool keepReference; Form form; bool escaped; };
    // The table traces these rules. Up to 15 plain bytes stay Inline, and 16 become Owned. With
    // -1, a slash, quote, backslash, control byte or byte at 0x80 or above sets the escaped flag
    // and forces Owned, while 0x7f does not. With 0, even a quote stays Inline. A View is kept
    // only when no escaping is needed, so "a/b" with keepReference still becomes Owned.
    const Case cases[] = {
        { "", -1, false, Form::Inline, false },
        { fifteen, -1, false, Form::Inline, false },
        { sixteen, -1, false, Form::Owned, false },
        { "a/b", -1, false, Form::Owned, true },
        { "a\"b", -1, false, Form::Owned, true },
        { "a\\b", -1, false, Form::Owned, true },
        { "tab\t", -1, false, Form::Owned, true },
        { "\xc3\xa9", -1, false, Form::Owned, true },
        { "a\x7f", -1, false, Form::Inline, false },
        { "a\"b", 0, false, Form::Inline, false },
        { "plain", 1, false, Form::Owned, true },
        { fifteen, -1, true, Form::View, false },
        { longText, -1, true, Form::View, false },
        { "", 0, true, Form::View, false },
        { "a/b", -1, true, Form::Owned, true },
        { "\xff", 1, true, Form::Owned, true },
    };

    for (const auto& c : cases)
    {
        JsonValue value;
        value.setString (c.text.data(), c.text.size(), c.needsEscaping, c.keepReference);
        SCOPED_TRACE (c.text);
        EXPECT_EQ (value.getType(), JsonType::String);
        EXPECT_EQ (value.stringForm(), c.form);
        EXPECT_EQ (value.stringNeedsEscaping(), c.escaped);
        EXPECT_EQ (textOf (value), c.text);

        // Only a View shares the caller's pointer. Inline and Owned values hold their own copy.
        if (c.form == Form::View)
            EXPECT_EQ (value.stringData(), c.text.data());
        else
            EXPECT_NE (value.stringData(), c.text.data());
    }
}

TEST (JsonValue, SetStringReusesOrFreesTheOwnedString)
{
    const std::string longText (40, 'q');
    JsonValue value;
    value.setString (longText.data(), longText.size());
    ASSERT_EQ (value.stringForm(), Form::Owned);
    const auto* ownedData = value.stringData();

    // New text that again needs the Owned form reuses the existing buffer, as the unchanged
    // address shows.
    value.setString ("a/b", 3);
    EXPECT_EQ (value.stringForm(), Form::Owned);
    EXPECT_EQ (value.stringData(), ownedData);
    EXPECT_TRUE (value.stringNeedsEscaping());

    // Short plain text switches back to Inline.
    value.setString ("short", 5);
    EXPECT_EQ (value.stringForm(), Form::Inline);
    EXPECT_EQ (textOf (value), "short");

    // An inline value may be given its own text.
    value.setString (value.stringData() + 1, 3);
    EXPECT_EQ (textOf (value), "hor");
}

// setType to a value's current type keeps Integer and Inline payloads. An Owned string keeps its
// form but drops to length 0, and an Object is emptied in place, keeping the same map.
TEST (JsonValue, SetTypeKeepsOrEmpties)
{
    JsonValue integer;
    integer.setInteger (42);
    integer.setType (JsonType::Integer);
    EXPECT_EQ (integer.getInteger(), 42);

    const std::string longText (20, 'z');
    JsonValue owned;
    owned.setString (longText.data(), longText.size());
    owned.setType (JsonType::String);
    EXPECT_EQ (owned.stringForm(), Form::Owned);
    EXPECT_EQ (owned.stringLength(), 0u);

    JsonValue inlined;
    inlined.setString ("keep", 4);
    inlined.setType (JsonType::String);
    EXPECT_EQ (textOf (inlined), "keep");

    JsonValue object = parsed (R"({"a":[1,{"b":2}],"c":"text that is long enough"})");
    auto* map = &object.asObject();
    object.setType (JsonType::Object);
    EXPECT_TRUE (object.asObject().empty());
    EXPECT_EQ (&object.asObject(), map);

    JsonValue array = parsed ("[1,[2],{}]");
    // Changing type discards the array and leaves an empty Inline string, and Unknown is stored as
    // Null.
    array.setType (JsonType::String);
    EXPECT_EQ (array.stringForm(), Form::Inline);
    EXPECT_EQ (array.stringLength(), 0u);

    array.setType (JsonType::Unknown);
    EXPECT_EQ (array.getType(), JsonType::Null);
}

TEST (JsonValue, MovingContainersHandsOverThePayload)
{
    JsonValue source = parsed (R"({"a":1,"b":[true]})");
    auto* map = &source.asObject();

    JsonValue target;
    target.setString ("old", 3);
    // The target's old string is released, the map pointer moves over unchanged, and the source is
    // left Null.
    target = std::move (source);

    EXPECT_EQ (source.getType(), JsonType::Null);
    ASSERT_EQ (target.getType(), JsonType::Object);
    EXPECT_EQ (&target.asObject(), map);
    EXPECT_EQ (written (target), R"({"a":1,"b":[true]})");

    JsonValue array = parsed ("[1,2]");
    target = std::move (array);
    EXPECT_EQ (written (target), "[1,2]");
    EXPECT_EQ (array.getType(), JsonType::Null);

    JsonValue constructed (std::move (target));
    EXPECT_EQ (written (constructed), "[1,2]");
    EXPECT_EQ (target.getType(), JsonType::Null);
}

TEST (JsonValue, MovingScalars)
{
    JsonValue source;
    source.setFloating (2.5);
    JsonValue target;
    target.setInteger (7);
    target = std::move (source);
    EXPECT_EQ (target.getFloating(), 2.5);
    EXPECT_EQ (source.getType(), JsonType::Null);

    JsonValue null;
    target = std::move (null);
    EXPECT_EQ (target.getType(), JsonType::Null);

    JsonValue boolean;
    boolean.setBoolean (true);
    target = std::move (boolean);
    EXPECT_TRUE (target.getBoolean());

    // Self-move assignment through a reference must leave the value intact.
    auto& same = target;
    target = std::move (same);
    EXPECT_TRUE (target.getBoolean());
}

TEST (JsonValue, MovingStrings)
{
    const std::string longText (32, 'L');
    const std::string viewed (40, 'V');

    const auto owned = [&] (const std::string& text, int escaping)
    {
        JsonValue value;
        value.setString (text.data(), text.size(), escaping);
        return value;
    };

    struct Case
    {
        const char* name;
        JsonValue target;
        JsonValue source;
        Form form;
        bool escaped;
        std::string text;
        // This flag compares the target's data pointer after the move with the source's before it,
        // and so records whether the buffer was handed over or copied.
        bool takesSourceText; // the target ends with the source's very text, not a copy
    };

    JsonValue inlineSource;
    inlineSource.setString ("abc", 3);
    JsonValue viewSource;
    viewSource.setString (viewed.data(), viewed.size(), 0, true);
    JsonValue shortOwnedSource;
    shortOwnedSource.setString ("abc", 3);
    std::string scratch;
    // toString turns the inline "abc" into an Owned string without the escaped flag (see the
    // ToString test), giving the short owned source below.
    shortOwnedSource.toString (scratch); // now an owned string that needs no escaping

    // Traced cases: owned into owned hands the buffer over, and a View stays a View of the same
    // bytes. An inline source is copied into inline storage, and a short owned source ends Inline.
    Case cases[] = {
        { "owned from inline", owned (longText, 0), owned ("xyz", 0), Form::Inline, false, "xyz", false },
        { "owned from owned", owned (longText, 0), owned ("a/b", -1), Form::Owned, true, "a/b", true },
        { "null from owned", JsonValue(), owned (longText, 1), Form::Owned, true, longText, false },
        { "null from inline", JsonValue(), std::move (inlineSource), Form::Inline, false, "abc", false },
        { "null from view", JsonValue(), std::move (viewSource), Form::View, false, viewed, true },
        { "owned from view", owned (longText, 0), JsonValue(), Form::View, false, viewed, true },
        { "inline from short owned", owned ("q", 0), std::move (shortOwnedSource), Form::Inline, false, "abc", false },
    };

    // The "owned from view" source is made a View in place, after the array is built, so it points
    // at the bytes of viewed.
    cases[5].source.setString (viewed.data(), viewed.size(), 0, true);

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* sourceData = c.source.stringData();

        c.target = std::move (c.source);
        EXPECT_EQ (c.source.getType(), JsonType::Null);
        EXPECT_EQ (c.target.stringForm(), c.form);
        EXPECT_EQ (c.target.stringNeedsEscaping(), c.escaped);
        EXPECT_EQ (textOf (c.target), c.text);

        EXPECT_EQ (c.target.stringData() == sourceData, c.takesSourceText);
    }
}

TEST (JsonValue, AssigningAValueItsOwnMember)
{
    JsonValue root = parsed (R"({"data":{"list":[1,2,3]},"other":"this text is long"})");
    // The source lives inside the tree the target owns. The expected text shows that the member's
    // content survives the release of the rest of that tree.
    root = std::move (root["data"]);
    EXPECT_EQ (written (root), R"({"list":[1,2,3]})");

    root = std::move (root["list"].asArray()[1]);
    EXPECT_EQ (root.getInteger(), 2);

    JsonValue text = parsed (R"(["a long string that is owned", 1])");
    text = std::move (text.asArray()[0]);
    EXPECT_EQ (textOf (text), "a long string that is owned");
}

TEST (JsonValue, ToString)
{
    JsonValue integer;
    integer.setInteger (42);
    std::string out = "old contents";
    // toString returns the given string and replaces its old contents, unlike serialize, which
    // appends.
    EXPECT_EQ (&integer.toString (out), &out);
    EXPECT_EQ (out, "42");

    JsonValue quoted;
    quoted.setString ("say \"hi\"", 8);
    // The raw text comes back unescaped, and converting the value leaves it Owned.
    EXPECT_EQ (quoted.toString (out), "say \"hi\"");
    EXPECT_EQ (quoted.stringForm(), Form::Owned);

    JsonValue inlined;
    inlined.setString ("abc", 3);
    EXPECT_EQ (inlined.toString (out), "abc");
    EXPECT_EQ (inlined.stringForm(), Form::Owned);
    EXPECT_FALSE (inlined.stringNeedsEscaping());

    const std::string viewed = "viewed text";
    JsonValue view;
    view.setString (viewed.data(), viewed.size(), 0, true);
    // A View is copied into an Owned buffer, so the value no longer points at the caller's bytes.
    EXPECT_EQ (view.toString (out), viewed);
    EXPECT_EQ (view.stringForm(), Form::Owned);
    EXPECT_NE (view.stringData(), viewed.data());

    JsonValue object = parsed (R"({"b":[1,2.5,null],"a":"x"})");
    // Keys come out sorted, whatever order they had in the input.
    EXPECT_EQ (object.toString (out), R"({"a":"x","b":[1,2.5,null]})");
}

namespace
{
    // Arrays and objects alternating, `depth` containers deep, with a Null at the bottom.
    JsonValue deepValue (int depth)
    {
        JsonValue root;
        auto* level = &root;

        for (int i = 0; i < depth; ++i)
            level = i % 2 == 0 ? &level->asArray().emplace_back() : &(*level)["k"];

        return root;
    }
}

TEST (JsonValue, DeepValuesBuiltByCodeAreWrittenAndFreed)
{
    // Far deeper than any parsed document; every walk runs without recursion.
    constexpr int depth = 200000;

    {
        auto root = deepValue (depth);
        std::string out;
        root.toString (out);
        // Each array level adds "[" and "]", which is 2 bytes, and each object level adds the
        // 5-byte prefix {"k": and its closing brace, which is 6 bytes. With depth 200000 that is
        // 100000*2 + 100000*6 + 4 for "null", or 800004 bytes.
        EXPECT_EQ (out.size(), (std::size_t) depth / 2 * 2 + (std::size_t) depth / 2 * 6 + 4);
        EXPECT_EQ (out.substr (0, 7), "[{\"k\":[");
        // The opening prefix is 100000*1 + 100000*5 = 600000 bytes, which is depth/2*6, so "null"
        // starts there and is followed by the first closers.
        EXPECT_EQ (out.substr ((std::size_t) depth / 2 * 6, 6), "null}]");
    } // destroyed here

    auto emptied = deepValue (depth);
    // setType empties a deep array without recursion, and replacing it with an Integer must free
    // it the same way.
    emptied.setType (JsonType::Array);
    EXPECT_TRUE (emptied.asArray().empty());

    auto replaced = deepValue (depth);
    replaced.setType (JsonType::Integer);
    EXPECT_EQ (replaced.getType(), JsonType::Integer);

    auto target = deepValue (depth);
    // Each assignment has to free a whole deep tree before taking the new one.
    target = deepValue (depth);
    target = parsed ("[0]");
    EXPECT_EQ (written (target), "[0]");

    auto member = deepValue (depth);
    // operator[] on a non-Null array throws, and the array keeps its single element.
    EXPECT_THROW (member["k"], std::logic_error);
    EXPECT_EQ (member.asArray().size(), 1u);
}
