#include "UpdateTestSupport.h"

#include <FirmwarePackage.h>

#include <gtest/gtest.h>

using namespace UpdateTestSupport;

namespace
{
    juce::MemoryBlock image() { return textBytes ("pretend firmware"); }

    int filesBelow (const juce::File& folder)
    {
        return folder.isDirectory() ? folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") : 0;
    }
}

class FirmwarePackages : public ::testing::Test
{
protected:
    juce::File writePackage (const juce::MemoryBlock& zip, const juce::String& name = "IR_firmware_1.2.zip")
    {
        const auto file = program.file (name);
        file.replaceWithData (zip.getData(), zip.getSize());
        return file;
    }

    juce::File folderOf (const juce::File& package) { return juce::File (package.getFullPathName().dropLastCharacters (4)); }

    TempProgramFolder program;
};

TEST_F (FirmwarePackages, NamesComeFromModelAndPlainVersion)
{
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrPedal, "1.2"), "IR_firmware_1.2.zip");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrBootLoader, "1.2"), "IR_firmware_1.2.zip");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::AcBootLoader, "2.10"), "AC_firmware_2.10.zip");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::NoPedal, "1.0"), "_firmware_1.0.zip");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrPedal, "../../1.2"), "");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrPedal, "1.2/x"), "");
}

TEST_F (FirmwarePackages, TheFirstBinEntryInArchiveOrderIsTheImage)
{
    struct Case { const char* what; std::vector<std::pair<juce::String, juce::MemoryBlock>> entries; const char* image; };
    const Case cases[] = {
        { "image in a subfolder", { { "readme.txt", textBytes ("read me") }, { "fw/IR_1.2.bin", image() } }, "fw/IR_1.2.bin" },
        { "two images", { { "b.bin", image() }, { "a.bin", image() } }, "b.bin" },
        { "a name that only contains .bin", { { "notes.binary.txt", textBytes ("x") } }, "notes.binary.txt" },
    };

    for (const auto& c : cases)
    {
        const auto package = writePackage (zipOf (c.entries));
        const auto unpacked = FirmwarePackage::unpack (package, folderOf (package));

        EXPECT_TRUE (unpacked.result.wasOk()) << c.what << ": " << unpacked.result.getErrorMessage();
        const auto zip = zipOf (c.entries);
        EXPECT_TRUE (FirmwarePackage::checkInMemory (zip.getData(), zip.getSize()).wasOk()) << c.what;
        EXPECT_EQ (unpacked.imagePath, folderOf (package).getFullPathName() + "/" + c.image) << c.what;
        EXPECT_TRUE (juce::File (unpacked.imagePath).existsAsFile()) << c.what;

        for (const auto& [name, bytes] : c.entries)
        {
            juce::MemoryBlock written;
            EXPECT_TRUE (folderOf (package).getChildFile (name).loadFileAsData (written)) << name;
            EXPECT_EQ (written, bytes) << name;
        }
    }
}

TEST_F (FirmwarePackages, APackageWithoutImageHasNone)
{
    const auto package = writePackage (zipOf ({ { "readme.txt", textBytes ("x") }, { "IR_1.2.BIN", image() } }));
    const auto unpacked = FirmwarePackage::unpack (package, folderOf (package));

    EXPECT_TRUE (unpacked.result.failed());
    EXPECT_TRUE (unpacked.imagePath.isEmpty()) << "the last entry is not taken in its place";
}

TEST_F (FirmwarePackages, AnOldUnpackedImageIsNeverTakenForANewPackage)
{
    const auto package = writePackage (zipOf ({ { "fw.bin", image() } }));
    ASSERT_TRUE (FirmwarePackage::unpack (package, folderOf (package)).result.wasOk());

    writePackage (zipOf ({ { "readme.txt", textBytes ("no image this time") } }));
    const auto again = FirmwarePackage::unpack (package, folderOf (package));

    EXPECT_TRUE (again.imagePath.isEmpty());
    EXPECT_FALSE (folderOf (package).getChildFile ("fw.bin").exists());
}

TEST_F (FirmwarePackages, HostileArchivesWriteNothing)
{
    // A link entry: the archive of a real symbolic link.
    const auto linkTarget = program.write ("secret.txt", "secret");
    const auto link = program.file ("link.bin");
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, true));
    juce::ZipFile::Builder withLink;
    withLink.addFile (link, 0, "fw/link.bin");
    juce::MemoryOutputStream linkZip;
    withLink.writeToStream (linkZip, nullptr);

    // More than a firmware package ever holds, compressed to almost nothing.
    juce::MemoryBlock huge (FirmwarePackage::maxUnpackedBytes + 1, true);

    struct Case { const char* what; juce::MemoryBlock zip; };
    const Case cases[] = {
        { "parent folder", zipOf ({ { "fw.bin", image() }, { "../escaped.bin", image() } }) },
        { "parent folder deeper", zipOf ({ { "fw/../../escaped.bin", image() } }) },
        { "absolute path", zipOf ({ { "/tmp/kavo-escaped.bin", image() } }) },
        { "home folder", zipOf ({ { "fw.bin", image() }, { "~/kavo-escaped.bin", image() } }) },
        { "backslash path", zipOf ({ { "..\\..\\escaped.bin", image() } }) },
        { "drive letter", zipOf ({ { "C:/escaped.bin", image() } }) },
        { "link", linkZip.getMemoryBlock() },
        { "huge", zipOf ({ { "fw.bin", huge } }) },
        { "many entries", [] { std::vector<std::pair<juce::String, juce::MemoryBlock>> e;
                               for (int i = 0; i <= FirmwarePackage::maxEntries; ++i) e.push_back ({ juce::String (i) + ".txt", textBytes ("x") });
                               return zipOf (e); }() },
        { "a file where a folder is needed", zipOf ({ { "fw", textBytes ("x") }, { "fw/fw.bin", image() } }) },
        { "the same file twice", zipOf ({ { "fw.bin", image() }, { "fw.bin", textBytes ("other") } }) },
        { "not a ZIP archive", textBytes ("<html>404</html>") },
        { "cut off", [] { auto z = zipOf ({ { "fw.bin", textBytes (juce::String::repeatedString ("firmware ", 500)) } });
                          z.setSize (z.getSize() / 2); return z; }() },
    };

    const auto outside = program.folder().getParentDirectory().getChildFile ("escaped.bin");

    for (const auto& c : cases)
    {
        const auto package = writePackage (c.zip);
        const auto folder = folderOf (package);
        folder.deleteRecursively();

        const auto unpacked = FirmwarePackage::unpack (package, folder);

        EXPECT_TRUE (unpacked.result.failed()) << c.what;
        EXPECT_TRUE (unpacked.imagePath.isEmpty()) << c.what;
        EXPECT_EQ (filesBelow (folder), 0) << c.what << ": nothing is written";
        EXPECT_FALSE (outside.exists()) << c.what;
        EXPECT_FALSE (juce::File ("/tmp/kavo-escaped.bin").exists()) << c.what;
        EXPECT_FALSE (juce::File ("~/kavo-escaped.bin").exists()) << c.what;

        // The same bytes from memory, as the fuzz target reads them.
        const auto fromMemory = FirmwarePackage::unpackFromMemory (c.zip.getData(), c.zip.getSize(), folder);
        EXPECT_TRUE (fromMemory.result.failed()) << c.what;
        EXPECT_TRUE (FirmwarePackage::checkInMemory (c.zip.getData(), c.zip.getSize()).failed()) << c.what;
    }

    EXPECT_EQ (linkTarget.loadFileAsString(), "secret");
}

TEST (FirmwarePackageNames, SafeEntryNames)
{
    for (auto* good : { "fw.bin", "fw/IR_1.2.bin", "a/b/c.txt", "fw/", "..name.bin", "name..bin" })
        EXPECT_TRUE (FirmwarePackage::isSafeEntryName (good)) << good;

    // Names the file system could not hold: a part over 255 bytes, or a whole name over 1024.
    EXPECT_TRUE (FirmwarePackage::isSafeEntryName (juce::String::repeatedString ("a", 255) + "/fw.bin"));
    EXPECT_FALSE (FirmwarePackage::isSafeEntryName (juce::String::repeatedString ("a", 256) + "/fw.bin"));
    EXPECT_FALSE (FirmwarePackage::isSafeEntryName (juce::String::repeatedString ("abcdefgh/", 114) + "fw.bin"));

    for (auto* bad : { "", "/fw.bin", "../fw.bin", "fw/../../x", "./fw.bin", "fw//x.bin", "fw\\x.bin", "C:x.bin", "fw/..", "a\nb", "~/fw.bin", "~fw.bin" })
        EXPECT_FALSE (FirmwarePackage::isSafeEntryName (bad)) << bad;
}
