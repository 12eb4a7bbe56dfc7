/*
 * Tests MountTable on its own. The tests check how it decodes the kernel's octal escapes in
 * mountinfo fields, which lines it keeps or drops when parsing, how it picks the mount that shows
 * a device's whole file system, and how it reads a table from a file.
 */
#include <MountTable.h>

#include <gtest/gtest.h>

TEST (MountTable, DecodesTheKernelsEscapes)
{
    struct Case { std::string field; juce::String decoded; };
    // An escape is a backslash followed by exactly three octal digits with a value from 1 to 255.
    // Anything else stays literal. For example, "\0400" decodes to "\040", a space, followed by
    // "0". Escaped bytes are joined before decoding as UTF-8, so "\303\234" becomes one character.
    const Case cases[] = {
        { "/media/g/KAVO\\040AC", "/media/g/KAVO AC" },
        { "/a\\011b\\012c", "/a\tb\nc" },
        { "/back\\134slash", "/back\\slash" },
        { "/a\\0400", "/a 0" },                   // three digits only
        { "/short\\04", "/short\\04" },           // too short to be an escape
        { "/end\\", "/end\\" },
        { "/not\\999octal", "/not\\999octal" },
        { "/nul\\000", "/nul\\000" },             // never a zero byte in a path
        { "/big\\777", "/big\\777" },             // beyond a byte
        { "/media/g/Gitarre-\xc3\x9c", juce::String::fromUTF8 ("/media/g/Gitarre-\xc3\x9c") },
        { "/u\\303\\234", juce::String::fromUTF8 ("/u\xc3\x9c") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (MountTable::decodeField (c.field), c.decoded) << c.field;
}

TEST (MountTable, ParsesLinesWithAnyNumberOfOptionalFields)
{
    const std::string text =
        "22 1 0:21 / /proc rw,nosuid - proc proc rw\n"
        "100 26 8:33 / /media/g/KAVO\\040AC rw,nosuid shared:50 master:2 - vfat /dev/sdc1 rw\n"
        "101 26 8:34 /sub /mnt/bind rw - ext4 /dev/sdc2 rw\n"
        "garbage line\n"
        "102 26 8:35 / relative rw - vfat /dev/sdc3 rw\n"
        "103 26 8:36 / /no/separator rw shared:1 vfat /dev/sdc4 rw\n"
        "\n";

    // The garbage line, the relative mount point and the line without a "-" separator are dropped.
    // Any number of optional fields is accepted, which leaves three entries.
    const auto entries = MountTable::parse (text);
    ASSERT_EQ (entries.size(), 3u);
    EXPECT_EQ (entries[0].deviceNumber, "0:21");
    EXPECT_EQ (entries[1].deviceNumber, "8:33");
    EXPECT_EQ (entries[1].mountPoint, "/media/g/KAVO AC");
    EXPECT_EQ (entries[1].root, "/");
    EXPECT_EQ (entries[2].root, "/sub");
}

TEST (MountTable, RootOfDeviceTakesTheWholeFileSystemMount)
{
    const auto entries = MountTable::parse (
        "101 26 8:33 /Presets /home/g/presets rw - vfat /dev/sdc1 rw\n"
        "102 26 8:33 / /media/g/KAVO rw - vfat /dev/sdc1 rw\n"
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");

    // The "/Presets" bind mount is skipped in favour of the root-"/" mount, and a slash is
    // appended. A mount at "/" stays "/", and an unknown device gives an empty string.
    EXPECT_EQ (MountTable::rootOfDevice (entries, "8:33"), "/media/g/KAVO/");
    EXPECT_EQ (MountTable::rootOfDevice (entries, "8:1"), "/");
    EXPECT_EQ (MountTable::rootOfDevice (entries, "8:2"), "");
}

TEST (MountTable, AMissingTableHasNoEntries)
{
    EXPECT_TRUE (MountTable::read (juce::File ("/nonexistent/kavo/mountinfo")).empty());
    // This check reads the host's real mount table and holds only on a Linux machine.
    EXPECT_FALSE (MountTable::read (juce::File ("/proc/self/mountinfo")).empty());
}
