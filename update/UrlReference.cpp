/*
 * Resolves a reference against a base address. split breaks each text into scheme, authority,
 * path, query and fragment, and resolve chooses which parts come from the reference and which from
 * the base. merge joins a relative path onto the base's directory, removeDotSegments collapses "."
 * and ".." segments, and recompose writes the parts back out. The helpers share no state and work
 * on their own copies of the strings.
 */
#include "UrlReference.h"

#include <optional>

namespace
{
    // The five parts of an address or a reference (RFC 3986 section 3); a
    // part that is absent differs from one that is empty ("?" has an empty query).
    struct Parts
    {
        std::optional<juce::String> scheme, authority;
        juce::String path;
        std::optional<juce::String> query, fragment;
    };

    // ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
    bool isScheme (const juce::String& text)
    {
        // A leading digit or sign means the text before ":" is not a scheme, so the colon stays in
        // the path.
        if (text.isEmpty() || ! juce::CharacterFunctions::isLetter (text[0]))
            return false;

        for (auto c : text)
            if (! (juce::CharacterFunctions::isLetterOrDigit (c) || c == '+' || c == '-' || c == '.'))
                return false;

        return true;
    }

    // As the expression of RFC 3986 appendix B splits it, with a scheme only
    // where the text before the first ":" is one (a ":" after a "/", "?" or
    // "#" is the path's, the query's or the fragment's).
    Parts split (juce::String rest)
    {
        Parts parts;

        // The fragment is cut first, then the query, so a "?" in a fragment is no separator:
        // "a?b#c?d" gives fragment "c?d", query "b" and path "a".
        if (const auto hash = rest.indexOfChar ('#'); hash >= 0)
        {
            parts.fragment = rest.substring (hash + 1);
            rest = rest.substring (0, hash);
        }

        if (const auto question = rest.indexOfChar ('?'); question >= 0)
        {
            parts.query = rest.substring (question + 1);
            rest = rest.substring (0, question);
        }

        if (const auto colon = rest.indexOfChar (':'); colon > 0 && isScheme (rest.substring (0, colon)))
        {
            parts.scheme = rest.substring (0, colon);
            rest = rest.substring (colon + 1);
        }

        if (rest.startsWith ("//"))
        {
            // The authority runs from after "//" to the next "/" or the end, so "//host" gives
            // authority "host" and an empty path.
            const auto pathStart = rest.indexOfChar (2, '/');
            parts.authority = rest.substring (2, pathStart < 0 ? rest.length() : pathStart);
            rest = pathStart < 0 ? juce::String() : rest.substring (pathStart);
        }

        parts.path = rest;
        return parts;
    }

    void removeLastSegment (juce::String& output)
    {
        // Drops the last "/" and everything after it, so "/a/b" becomes "/a"; with no "/", jmax
        // keeps 0 and the output empties.
        output = output.substring (0, juce::jmax (0, output.lastIndexOfChar ('/')));
    }

    // RFC 3986 section 5.2.4.
    juce::String removeDotSegments (juce::String input)
    {
        juce::String output;

        while (input.isNotEmpty())
        {
            // Each branch shortens input, so the loop always ends.
            if (input.startsWith ("../"))
                input = input.substring (3);
            else if (input.startsWith ("./"))
                input = input.substring (2);
            else if (input.startsWith ("/./"))
                input = input.substring (2);
            else if (input == "/.")
                input = "/";
            else if (input.startsWith ("/../"))
            {
                // Keeping the "/" of "/../c" lets the next segment start with it: "/a/b/../c"
                // gives "/a/b", then "/a", then "/a/c".
                input = input.substring (3);
                removeLastSegment (output);
            }
            else if (input == "/..")
            {
                input = "/";
                removeLastSegment (output);
            }
            else if (input == "." || input == "..")
                input.clear();
            else
            {
                // The search starts at index 1 so that a leading "/" is moved along with its
                // segment: "/a/b" moves "/a".
                const auto segmentEnd = input.indexOfChar (1, '/');
                const auto end = segmentEnd < 0 ? input.length() : segmentEnd;
                output << input.substring (0, end);
                input = input.substring (end);
            }
        }

        return output;
    }

    // RFC 3986 section 5.2.3.
    juce::String merge (const Parts& base, const juce::String& referencePath)
    {
        if (base.authority.has_value() && base.path.isEmpty())
            return "/" + referencePath;

        return base.path.substring (0, base.path.lastIndexOfChar ('/') + 1) + referencePath;
    }

    // RFC 3986 section 5.3.
    juce::String recompose (const Parts& parts)
    {
        juce::String text;

        // Presence, not emptiness, decides: an empty query still writes "?".
        if (parts.scheme)
            text << *parts.scheme << ":";

        if (parts.authority)
            text << "//" << *parts.authority;

        text << parts.path;

        if (parts.query)
            text << "?" << *parts.query;

        if (parts.fragment)
            text << "#" << *parts.fragment;

        return text;
    }
}

namespace UrlReference
{
    // RFC 3986 section 5.2.2, strict: a reference's scheme is never dropped.
    juce::String resolve (const juce::String& baseAddress, const juce::String& reference)
    {
        const auto base = split (baseAddress);
        const auto ref = split (reference);
        Parts target;

        // A reference with a scheme is taken whole, even when the scheme equals the base's.
        if (ref.scheme)
        {
            target = ref;
            target.path = removeDotSegments (ref.path);
            return recompose (target);
        }

        target.scheme = base.scheme;
        target.fragment = ref.fragment;

        if (ref.authority)
        {
            target.authority = ref.authority;
            target.path = removeDotSegments (ref.path);
            target.query = ref.query;
            return recompose (target);
        }

        target.authority = base.authority;

        if (ref.path.isEmpty())
        {
            target.path = base.path;
            // A reference query that is present but empty still replaces the base's query.
            target.query = ref.query ? ref.query : base.query;
            return recompose (target);
        }

        target.path = removeDotSegments (ref.path.startsWithChar ('/') ? ref.path : merge (base, ref.path));
        target.query = ref.query;
        return recompose (target);
    }
}
