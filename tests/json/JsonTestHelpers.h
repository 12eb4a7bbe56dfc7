/*
 * Small helpers for the value and writer tests. They capture a thrown std::logic_error message,
 * read a string value's text by its length, serialize into a fresh string, and parse text into a
 * returned root.
 */
#pragma once

#include <JsonValue.h>

#include <stdexcept>
#include <string>

// The message of the std::logic_error that `action` throws, or "no error".
template <typename Action>
std::string logicErrorOf (Action&& action)
{
    try
    {
        action();
    }
    catch (const std::logic_error& e)
    {
        return e.what();
    }

    return "no error";
}

inline std::string textOf (const JsonValue& value)
{
    return std::string (value.stringData(), value.stringLength());
}

inline std::string written (const JsonValue& value)
{
    std::string out;
    JsonValue::serialize (value, out);
    return out;
}

inline JsonValue parsed (const std::string& text)
{
    JsonValue root;
    // The parse result index is ignored, and a rejection propagates to the calling test as a
    // std::logic_error.
    JsonValue::parse (root, text.data(), text.size());
    return root;
}
