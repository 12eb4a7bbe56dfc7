#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// The program's C++ sources as a test reads them: comments left out, string
// literals read as the compiler reads them. Enough of the language for finding
// calls, their arguments and the definitions of named constants and tables
// (a name followed by "=" or "{", or a function's body), not a parser.
class ProgramSources
{
public:
    // One source file: `code` without its comments (blanked, so that offsets
    // and lines stay), and `masked` the same with the insides of every string
    // and character literal blanked too, so that a search never finds text
    // inside a literal.
    struct File
    {
        juce::String path; // below the source tree's root, "/" between folders
        std::string code;   // bytes, as the compiler reads them (UTF-8)
        std::string masked;

        int lineAt (int offset) const;
    };

    struct Call
    {
        const File* file;
        int line;
        std::vector<std::string> arguments; // as written, each trimmed
    };

    // Every *.cpp and *.h below the given folders of the source tree.
    ProgramSources (const juce::File& root, const juce::StringArray& folders);

    const std::vector<File>& files() const noexcept { return sources; }
    const File* find (const juce::String& path) const;

    // Every call of `function` (a whole word, followed by "("), in every file.
    std::vector<Call> callsOf (const std::string& function) const;
    static std::vector<Call> callsOf (const File& file, const std::string& function);

    // The text of the definition of `name` in the file: from the name to the
    // end of its initialiser (";"), or of its braces (a table, a namespace or a
    // function's body). Empty when the file defines no such name.
    static std::string definitionOf (const File& file, const std::string& name);

    // Every constant of the tree named "...Key" defined as a string literal: the literals.
    juce::StringArray keyConstants() const;

    // The string literals in a piece of code, unescaped; adjacent ones joined.
    static juce::StringArray literalsIn (const std::string& code);

private:
    std::vector<File> sources;
};
