#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The system's table of mounted file systems in the form of /proc/self/mountinfo:
//   36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw
//   (mount id, parent id, major:minor, root within the file system, mount point,
//    options, optional fields, "-", type, source, super options)
class MountTable
{
public:
    struct Entry
    {
        juce::String deviceNumber; // "major:minor" of the mounted device
        juce::String root;         // the folder of the file system mounted there ("/" for all of it)
        juce::String mountPoint;   // absolute, with the table's escapes decoded
    };

    // Reads a table file; a missing or unreadable file gives no entries.
    static std::vector<Entry> read (const juce::File& file);

    // Lines that do not have the form above are skipped.
    static std::vector<Entry> parse (const std::string& text);

    // The table writes space, tab, newline and backslash in paths as three
    // octal digits after a backslash ("\040"); this turns every such escape
    // back into its byte and reads the result as UTF-8. A backslash that is
    // not followed by three octal digits stands for itself.
    static juce::String decodeField (const std::string& field);

    // The mount point of the whole file system on `deviceNumber`, as a root
    // ending in "/"; empty when it is not mounted.
    static juce::String rootOfDevice (const std::vector<Entry>& entries, const juce::String& deviceNumber);
};
