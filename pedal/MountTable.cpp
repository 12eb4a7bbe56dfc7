/*
 * Turns the text of a mountinfo table into entries and finds where a device's whole file system is
 * mounted. read takes in the whole file and hands the text to parse. parse splits each line on
 * whitespace, keeps only lines that have the "-" separator with a field after it, and decodes the
 * root and mount point with decodeField. rootOfDevice then searches the parsed entries.
 */
#include "MountTable.h"

#include <fstream>
#include <sstream>

namespace
{
    constexpr int deviceNumberField = 2;
    constexpr int rootField = 3;
    constexpr int mountPointField = 4;
    // These are the fixed fields before the optional ones: the two ids, the device number, the
    // root, the mount point and the options. So the first optional field, or the "-" when there is
    // none, sits at index 6.
    constexpr int fieldsBeforeOptional = 6;

    bool isOctalDigit (char c) noexcept { return c >= '0' && c <= '7'; }

    std::vector<std::string> splitOnSpaces (const std::string& line)
    {
        std::vector<std::string> fields;
        std::istringstream in (line);
        std::string field;

        while (in >> field)
            fields.push_back (field);

        return fields;
    }

    bool hasSeparatorAfterOptionalFields (const std::vector<std::string>& fields)
    {
        // In the header's example line "master:1" sits at index 6 and "-" at 7; fields 8 to 10
        // follow it, so the line counts.
        for (size_t i = fieldsBeforeOptional; i < fields.size(); ++i)
            if (fields[i] == "-")
                return i + 1 < fields.size();

        return false;
    }
}

std::vector<MountTable::Entry> MountTable::read (const juce::File& file)
{
    // Read as a stream: the system's table reports a size of 0.
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);

    if (! in)
        return {};

    std::ostringstream text;
    text << in.rdbuf();
    return parse (text.str());
}

std::vector<MountTable::Entry> MountTable::parse (const std::string& text)
{
    std::vector<Entry> entries;
    std::istringstream lines (text);
    std::string line;

    while (std::getline (lines, line))
    {
        const auto fields = splitOnSpaces (line);

        if (fields.size() <= fieldsBeforeOptional || ! hasSeparatorAfterOptionalFields (fields))
            continue;

        auto mountPoint = decodeField (fields[mountPointField]);

        if (! mountPoint.startsWithChar ('/'))
            continue;

        entries.push_back ({ juce::String (fields[deviceNumberField]),
                             decodeField (fields[rootField]),
                             std::move (mountPoint) });
    }

    return entries;
}

juce::String MountTable::decodeField (const std::string& field)
{
    std::string bytes;
    bytes.reserve (field.size());

    for (size_t i = 0; i < field.size(); ++i)
    {
        // Example: "\040" gives 0*64 + 4*8 + 0 = 32, a space, so "my\040drive" decodes to "my
        // drive".
        if (field[i] == '\\' && i + 3 < field.size()
            && isOctalDigit (field[i + 1]) && isOctalDigit (field[i + 2]) && isOctalDigit (field[i + 3]))
        {
            const int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');

            // Three octal digits reach 511 ("\777"). Values of 256 and up, and "\000", are kept as
            // the literal four characters.
            if (value > 0 && value < 256)
            {
                bytes.push_back ((char) value);
                i += 3;
                continue;
            }
        }

        bytes.push_back (field[i]);
    }

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

juce::String MountTable::rootOfDevice (const std::vector<Entry>& entries, const juce::String& deviceNumber)
{
    // Only an entry whose root is "/" mounts the whole file system; a mount of a subfolder of the
    // same device is passed over. The first match wins, and "/media/u/PEDAL" comes back as
    // "/media/u/PEDAL/".
    for (const auto& e : entries)
        if (e.deviceNumber == deviceNumber && e.root == "/")
            return e.mountPoint.endsWithChar ('/') ? e.mountPoint : e.mountPoint + "/";

    return {};
}
