/*
 * Loads the program's .cpp and .h files and keeps two views of each. `code` has its comments
 * turned to spaces. `masked` also has every literal's inside blanked. Both views stay aligned byte
 * for byte with the file, so an offset found in `masked` can be cut from `code` or turned into a
 * line number. Searches for calls, definitions and key constants scan `masked`, so brackets,
 * commas, semicolons and names inside literals are never seen. They then cut their results from
 * `code`, and literalsIn reads literals back unescaped and joined.
 */
#include "ProgramSources.h"

#include <algorithm>
#include <cctype>

namespace
{
    bool isWordChar (char c)
    {
        // ASCII identifier characters only; the bytes of a UTF-8 sequence count as non-word.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    bool isSpace (char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    }

    // Returns s.size() when only whitespace remains.
    size_t skipSpace (const std::string& s, size_t i)
    {
        while (i < s.size() && isSpace (s[i]))
            ++i;

        return i;
    }

    // Trims only space, tab, CR and LF; a string of nothing else gives an empty string.
    std::string trimmed (const std::string& s)
    {
        const auto first = s.find_first_not_of (" \t\r\n");

        if (first == std::string::npos)
            return {};

        return s.substr (first, s.find_last_not_of (" \t\r\n") - first + 1);
    }

    // A quote that starts a character literal, not a digit separator ("1'000").
    bool startsCharLiteral (const std::string& s, size_t i)
    {
        // Example: in "x = 'a'" the quote follows a space and starts a literal. In 1'000 it
        // follows the word character 1 and is skipped. The prefix letters u, U and L still allow a
        // literal, as in L'a'.
        return s[i] == '\'' && (i == 0 || ! isWordChar (s[i - 1]) || s[i - 1] == 'u' || s[i - 1] == 'U' || s[i - 1] == 'L');
    }

    // The end (one past the closing quote) of the string or character literal
    // whose opening quote is at `open`.
    size_t endOfLiteral (const std::string& s, size_t open)
    {
        // Either a double or a single quote.
        const auto quote = s[open];

        // A raw string: R"delimiter( ... )delimiter"
        if (quote == '"' && open > 0 && s[open - 1] == 'R')
        {
            // For R"abc(...)abc" the delimiter is the text between the quote and the first '(',
            // and the literal ends after the first )abc" following that bracket. An unclosed raw
            // string runs to the end of the text.
            const auto paren = s.find ('(', open);

            if (paren != std::string::npos)
            {
                // Example: with "abc(" after the quote, paren is open + 4, the substring (open +
                // 1, 3) is abc, and closing is )abc".
                const auto closing = ")" + s.substr (open + 1, paren - open - 1) + "\"";
                const auto end = s.find (closing, paren);
                return end == std::string::npos ? s.size() : end + closing.size();
            }
        }

        auto i = open + 1;

        // A backslash skips the next character, so an escaped quote doesn't end the literal. A
        // newline stops an unterminated literal at the end of its line.
        while (i < s.size() && s[i] != quote && s[i] != '\n')
            i += s[i] == '\\' ? 2 : 1;

        // One past the closing quote, clamped so that a literal cut off at the end gives s.size().
        return std::min (i + 1, s.size());
    }

    void blank (std::string& s, size_t from, size_t to)
    {
        // Newlines are kept so that lineAt still counts right, and the range is clipped at the
        // string's end.
        for (auto i = from; i < to && i < s.size(); ++i)
            if (s[i] != '\n')
                s[i] = ' ';
    }

    // Reads the escapes of a literal's inside as the compiler does.
    std::string unescape (const std::string& inside)
    {
        std::string out;

        for (size_t i = 0; i < inside.size(); ++i)
        {
            // A backslash at the very end is kept as it is.
            if (inside[i] != '\\' || i + 1 == inside.size())
            {
                out += inside[i];
                continue;
            }

            const auto c = inside[++i];

            switch (c)
            {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'v': out += '\v'; break;
                case 'x':
                {
                    int value = 0;

                    // Reads every following hex digit, so \x41 gives 65.
                    while (i + 1 < inside.size() && std::isxdigit ((unsigned char) inside[i + 1]))
                        value = value * 16 + juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) inside[++i]);

                    out += (char) value;
                    break;
                }
                default:
                    // One to three octal digits: \101 is 65, and for \1234 the escape takes 123
                    // (83) and leaves 4 as a plain character.
                    if (c >= '0' && c <= '7')
                    {
                        int value = c - '0';

                        for (int digits = 1; digits < 3 && i + 1 < inside.size() && inside[i + 1] >= '0' && inside[i + 1] <= '7'; ++digits)
                            value = value * 8 + (inside[++i] - '0');

                        out += (char) value;
                    }
                    else
                    {
                        out += c; // \\ \" \' \?
                    }
            }
        }

        return out;
    }

    // The offset of the bracket that closes the one at `open`, counting every
    // kind of bracket (in masked text, where no literal holds one).
    size_t closingBracket (const std::string& masked, size_t open)
    {
        // Counts all three kinds of bracket together without matching them. It returns the offset
        // where depth first falls back to 0, or npos if the text ends first.
        int depth = 0;

        for (auto i = open; i < masked.size(); ++i)
        {
            const auto c = masked[i];

            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if ((c == ')' || c == ']' || c == '}') && --depth == 0)
                return i;
        }

        return std::string::npos;
    }

    // Every place where `word` stands as a whole word (what comes before it may be "::").
    std::vector<size_t> occurrences (const std::string& masked, const std::string& word)
    {
        std::vector<size_t> found;

        // Searching again from i + 1 also finds overlapping matches. A match is kept only when
        // neither neighbour is a word character. Example: "size" is found in "a.size (" and in
        // "std::size", but not in "resize".
        for (auto i = masked.find (word); i != std::string::npos; i = masked.find (word, i + 1))
        {
            const auto end = i + word.size();

            if ((i == 0 || ! isWordChar (masked[i - 1])) && (end == masked.size() || ! isWordChar (masked[end])))
                found.push_back (i);
        }

        return found;
    }

    ProgramSources::File read (const juce::File& file, const juce::File& root)
    {
        ProgramSources::File source;
        // Relative to the root with forward slashes, so find() and the sort see the same form on
        // every platform.
        source.path = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
        source.code = file.loadFileAsString().toStdString();
        source.masked = source.code;

        auto& code = source.code;
        auto& masked = source.masked;

        // A single left-to-right scan, so whichever comes first, a comment or a literal, takes the
        // text that follows it. A "//" inside a string is not a comment, and a quote inside a
        // comment starts no literal.
        for (size_t i = 0; i < code.size();)
        {
            if (code.compare (i, 2, "//") == 0)
            {
                // Blanked up to the newline but not including it.
                const auto end = std::min (code.find ('\n', i), code.size());
                blank (code, i, end);
                blank (masked, i, end);
                i = end;
            }
            else if (code.compare (i, 2, "/*") == 0)
            {
                const auto close = code.find ("*/", i + 2);
                // An unclosed block comment runs to the end of the file.
                const auto end = close == std::string::npos ? code.size() : close + 2;
                blank (code, i, end);
                blank (masked, i, end);
                i = end;
            }
            else if (code[i] == '"' || startsCharLiteral (code, i))
            {
                const auto end = endOfLiteral (code, i);
                // Only `masked` loses the inside; its quotes stay, and `code` keeps the literal
                // whole.
                blank (masked, i + 1, end - 1);
                i = end;
            }
            else
            {
                ++i;
            }
        }

        return source;
    }
}

//==============================================================================
int ProgramSources::File::lineAt (int offset) const
{
    return 1 + (int) std::count (code.begin(), code.begin() + offset, '\n');
}

ProgramSources::ProgramSources (const juce::File& root, const juce::StringArray& folders)
{
    for (const auto& folder : folders)
        for (const auto& entry : juce::RangedDirectoryIterator (root.getChildFile (folder), true, "*.cpp;*.h", juce::File::findFiles))
            sources.push_back (read (entry.getFile(), root));

    // Sorted by path, so files() and every search give results in the same order whatever order
    // the directory listing had.
    std::sort (sources.begin(), sources.end(), [] (const File& a, const File& b) { return a.path < b.path; });
}

// Linear search for an exact path; null when no file has it.
const ProgramSources::File* ProgramSources::find (const juce::String& path) const
{
    for (const auto& f : sources)
        if (f.path == path)
            return &f;

    return nullptr;
}

std::vector<ProgramSources::Call> ProgramSources::callsOf (const std::string& function) const
{
    std::vector<Call> calls;

    for (const auto& f : sources)
        for (auto& call : callsOf (f, function))
            calls.push_back (std::move (call));

    return calls;
}

std::vector<ProgramSources::Call> ProgramSources::callsOf (const File& file, const std::string& function)
{
    std::vector<Call> calls;
    const auto& masked = file.masked;

    for (const auto at : occurrences (masked, function))
    {
        // Space may separate the name from its '('. Any other following character, as in a plain
        // use of the name, skips this occurrence.
        const auto open = skipSpace (masked, at + function.size());

        if (open >= masked.size() || masked[open] != '(')
            continue;

        // A call whose brackets never close is skipped.
        const auto close = closingBracket (masked, open);

        if (close == std::string::npos)
            continue;

        // The line of the name, not of its bracket.
        Call call { &file, file.lineAt ((int) at), {} };
        int depth = 0;
        auto start = open + 1;

        // Splits at commas outside any inner bracket, and at the closing bracket itself. Example:
        // f (a, g (b, c), d) gives "a", "g (b, c)" and "d". An empty call f () gives one empty
        // argument. The arguments are cut from `code`, so literals appear as written.
        for (auto i = open + 1; i <= close; ++i)
        {
            const auto c = masked[i];

            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}')
                --depth;

            if ((c == ',' && depth == 0) || i == close)
            {
                call.arguments.push_back (trimmed (file.code.substr (start, i - start)));
                start = i + 1;
            }
        }

        calls.push_back (std::move (call));
    }

    return calls;
}

std::string ProgramSources::definitionOf (const File& file, const std::string& name)
{
    const auto& masked = file.masked;

    for (const auto at : occurrences (masked, name))
    {
        auto i = skipSpace (masked, at + name.size());

        // An array's size, a function's parameters, then what may follow them.
        for (const auto open : { '[', '(' })
        {
            if (i < masked.size() && masked[i] == open)
            {
                const auto close = closingBracket (masked, i);

                if (close == std::string::npos)
                    break;

                i = skipSpace (masked, close + 1);
            }
        }

        // Each qualifier is tested once in this order, so "() const noexcept override" passes all
        // three.
        for (const std::string word : { "const", "noexcept", "override", "final" })
            if (masked.compare (i, word.size(), word) == 0 && (i + word.size() == masked.size() || ! isWordChar (masked[i + word.size()])))
                i = skipSpace (masked, i + word.size());

        // An occurrence followed by nothing else is skipped and the next one is tried.
        if (i >= masked.size())
            continue;

        // A table, namespace or function body: from the name through its closing brace, or to the
        // file's end when the braces don't balance.
        if (masked[i] == '{')
        {
            const auto close = closingBracket (masked, i);
            return file.code.substr (at, (close == std::string::npos ? masked.size() : close + 1) - at);
        }

        // An initialiser, not a comparison: the text runs to the first ';' outside brackets,
        // without the ';'. Without such a ';' the next occurrence is tried.
        if (masked[i] == '=' && masked.compare (i, 2, "==") != 0)
        {
            int depth = 0;

            for (auto j = i; j < masked.size(); ++j)
            {
                const auto c = masked[j];

                if (c == '(' || c == '[' || c == '{')
                    ++depth;
                else if (c == ')' || c == ']' || c == '}')
                    --depth;
                else if (c == ';' && depth == 0)
                    return file.code.substr (at, j - at);
            }
        }
    }

    return {};
}

juce::StringArray ProgramSources::keyConstants() const
{
    // Matches a word ending in Key, then '=' (not "==") and a string literal as the first thing
    // after it.
    static const std::string suffix = "Key";
    juce::StringArray keys;

    for (const auto& f : sources)
    {
        const auto& masked = f.masked;

        for (size_t i = 0; i < masked.size(); ++i)
        {
            // The end of a word that ends in "Key".
            if (! isWordChar (masked[i]) || (i + 1 < masked.size() && isWordChar (masked[i + 1])) || i + 1 < suffix.size()
                || masked.compare (i + 1 - suffix.size(), suffix.size(), suffix) != 0)
                continue;

            const auto equals = skipSpace (masked, i + 1);

            // The opening quote survives in `masked`, since only a literal's inside is blanked.
            if (equals < masked.size() && masked[equals] == '=' && masked.compare (equals, 2, "==") != 0
                && masked[skipSpace (masked, equals + 1)] == '"')
            {
                // Found in `masked`, so a ';' inside the literal is not taken for the end. The
                // literals of the initialiser are read from `code`.
                const auto end = masked.find (';', equals);
                keys.addArray (literalsIn (f.code.substr (equals, end - equals)));
            }
        }
    }

    // Keeps the first of equal keys in order; the comparison is case-sensitive.
    keys.removeDuplicates (false);
    return keys;
}

juce::StringArray ProgramSources::literalsIn (const std::string& code)
{
    juce::StringArray literals;
    std::string joined;
    bool inJoin = false;

    for (size_t i = 0; i < code.size();)
    {
        // Character literals are skipped whole, so a double quote inside one is not taken as the
        // start of a string.
        if (startsCharLiteral (code, i))
        {
            i = endOfLiteral (code, i);
            continue;
        }

        if (code[i] != '"')
        {
            // Only space (or a prefix such as u8) between two literals joins them.
            if (inJoin && ! isSpace (code[i]) && ! isWordChar (code[i]))
            {
                // Read as UTF-8, the encoding `code` holds.
                literals.add (juce::String::fromUTF8 (joined.data(), (int) joined.size()));
                joined.clear();
                inJoin = false;
            }

            ++i;
            continue;
        }

        const auto end = endOfLiteral (code, i);
        // A raw string has R right before its quote.
        const auto raw = i > 0 && code[i - 1] == 'R';
        // The text between the two quotes.
        auto inside = code.substr (i + 1, end - i - 2);

        // Drops the delimiter and brackets, keeping what lies between the first '(' and the last
        // ')'; raw text is not unescaped.
        if (raw)
            inside = inside.substr (inside.find ('(') + 1, inside.rfind (')') - inside.find ('(') - 1);

        joined += raw ? inside : unescape (inside);
        inJoin = true;
        i = end;
    }

    if (inJoin)
        literals.add (juce::String::fromUTF8 (joined.data(), (int) joined.size()));

    return literals;
}
