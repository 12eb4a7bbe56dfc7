/*
 * Tests FirmwarePackage: the file name of a package derived from model and version, and the
 * unpacking of a downloaded ZIP into a folder named like the package minus ".zip", where the first
 * entry containing ".bin" in archive order is the image. Archives come from zipOf, or from RawZip,
 * which lets a test choose each entry's method, descriptor and ZIP64 form and then alter a single
 * data byte or header figure. Refused archives are checked for the kind of refusal, an empty image
 * path and an empty target folder. The same bytes also go through unpackFromMemory and
 * checkInMemory.
 */
#include "RawZip.h"
#include "UpdateTestSupport.h"

#include <FirmwarePackage.h>

#include <gtest/gtest.h>

#include <functional>

using namespace UpdateTestSupport;

namespace
{
    // A short fixed text; the tests only compare it byte for byte.
    juce::MemoryBlock image() { return textBytes ("pretend firmware"); }

    // Bytes that deflate to a few hundred, as an image does.
    juce::MemoryBlock imageOfSize (size_t size)
    {
        // Every seventh byte comes from a Random seeded with 27, so each run gets the same bytes.
        // The rest are i / 64, which gives runs of equal bytes: bytes 1 to 6 are 0 and bytes 64 to
        // 69 are 1.
        juce::MemoryBlock bytes (size);
        juce::Random random (27);

        for (size_t i = 0; i < size; ++i)
            bytes[i] = (char) (i % 7 == 0 ? random.nextInt (256) : (int) (i / 64));

        return bytes;
    }

    // Turns a refusal into text, so EXPECT_STREQ prints a name when a case fails. A value outside
    // the four cases gives "?".
    const char* nameOf (FirmwarePackage::Refusal refusal)
    {
        switch (refusal)
        {
            case FirmwarePackage::Refusal::none:       return "none";
            case FirmwarePackage::Refusal::damaged:    return "damaged";
            case FirmwarePackage::Refusal::unusable:   return "unusable";
            case FirmwarePackage::Refusal::notWritten: return "notWritten";
        }

        return "?";
    }

    using Method = RawZip::Method;
    using Descriptor = RawZip::Descriptor;
    using Header = RawZip::Header;
    using Figure = RawZip::Figure;

    int filesBelow (const juce::File& folder)
    {
        // Counts the direct children of the folder, or 0 if it does not exist. Each "nothing is
        // written" check therefore holds only when unpack created nothing at all in the folder.
        return folder.isDirectory() ? folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*") : 0;
    }
}

class FirmwarePackages : public ::testing::Test
{
protected:
    // Replaces whatever the program folder holds under that name. The default is the package name
    // for IR version 1.2.
    juce::File writePackage (const juce::MemoryBlock& zip, const juce::String& name = "IR_firmware_1.2.zip")
    {
        const auto file = program.file (name);
        file.replaceWithData (zip.getData(), zip.getSize());
        return file;
    }

    // Drops the last four characters, ".zip", so the folder sits beside the package under the same
    // name.
    juce::File folderOf (const juce::File& package) { return juce::File (package.getFullPathName().dropLastCharacters (4)); }

    TempProgramFolder program;
};

TEST_F (FirmwarePackages, NamesComeFromModelAndPlainVersion)
{
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrPedal, "1.2"), "IR_firmware_1.2.zip");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrBootLoader, "1.2"), "IR_firmware_1.2.zip");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::AcBootLoader, "2.10"), "AC_firmware_2.10.zip");
    // NoPedal has no model prefix, so the name begins with "_".
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::NoPedal, "1.0"), "_firmware_1.0.zip");
    // A version that fails the plain-version rule yields no name at all, so no path can be built
    // from it.
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrPedal, "../../1.2"), "");
    EXPECT_EQ (FirmwarePackage::packageFileName (DeviceTypes::IrPedal, "1.2/x"), "");
}

TEST_F (FirmwarePackages, TheFirstBinEntryInArchiveOrderIsTheImage)
{
    // image is the entry name expected as the image, relative to the folder. "b.bin" wins over
    // "a.bin" because it comes first in the archive. "notes.binary.txt" shows that ".bin" anywhere
    // in the name counts.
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
        // The image path is the folder's full path, a "/" and the entry name as stored.
        EXPECT_EQ (unpacked.imagePath, folderOf (package).getFullPathName() + "/" + c.image) << c.what;
        EXPECT_TRUE (juce::File (unpacked.imagePath).existsAsFile()) << c.what;

        // Every entry, not only the image, is written with exactly its bytes.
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
    // The upper-case ".BIN" does not count as an image, and no other entry is taken in its place.
    const auto package = writePackage (zipOf ({ { "readme.txt", textBytes ("x") }, { "IR_1.2.BIN", image() } }));
    const auto unpacked = FirmwarePackage::unpack (package, folderOf (package));

    EXPECT_TRUE (unpacked.result.failed());
    EXPECT_TRUE (unpacked.imagePath.isEmpty()) << "the last entry is not taken in its place";
}

TEST_F (FirmwarePackages, AnOldUnpackedImageIsNeverTakenForANewPackage)
{
    const auto package = writePackage (zipOf ({ { "fw.bin", image() } }));
    ASSERT_TRUE (FirmwarePackage::unpack (package, folderOf (package)).result.wasOk());

    // The same package file is overwritten with an archive holding no image.
    writePackage (zipOf ({ { "readme.txt", textBytes ("no image this time") } }));
    const auto again = FirmwarePackage::unpack (package, folderOf (package));

    EXPECT_TRUE (again.imagePath.isEmpty());
    // Unpacking again clears the folder first, so the earlier fw.bin is gone.
    EXPECT_FALSE (folderOf (package).getChildFile ("fw.bin").exists());
}

TEST_F (FirmwarePackages, HostileArchivesWriteNothing)
{
    // A link entry: the archive of a real symbolic link.
    const auto linkTarget = program.write ("secret.txt", "secret");
    // A real symbolic link named like an image, pointing at secret.txt; the builder then archives
    // it as fw/link.bin.
    const auto link = program.file ("link.bin");
    ASSERT_TRUE (linkTarget.createSymbolicLink (link, true));
    juce::ZipFile::Builder withLink;
    withLink.addFile (link, 0, "fw/link.bin");
    juce::MemoryOutputStream linkZip;
    withLink.writeToStream (linkZip, nullptr);

    // More than a firmware package ever holds, compressed to almost nothing.
    juce::MemoryBlock huge (FirmwarePackage::maxUnpackedBytes + 1, true);

    // What the user is told: a whole archive that is no package of ours, or a damaged download.
    constexpr auto unusable = FirmwarePackage::Refusal::unusable;
    // The default refusal is unusable. Only bytes that are no ZIP archive, or that are cut off,
    // count as damaged.
    constexpr auto damaged = FirmwarePackage::Refusal::damaged;
    struct Case { const char* what; juce::MemoryBlock zip; FirmwarePackage::Refusal refusal = unusable; };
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
                               // Indices from 0 up to maxEntries inclusive make one entry more
                               // than maxEntries.
                               for (int i = 0; i <= FirmwarePackage::maxEntries; ++i) e.push_back ({ juce::String (i) + ".txt", textBytes ("x") });
                               return zipOf (e); }() },
        { "a file where a folder is needed", zipOf ({ { "fw", textBytes ("x") }, { "fw/fw.bin", image() } }) },
        { "the same file twice", zipOf ({ { "fw.bin", image() }, { "fw.bin", textBytes ("other") } }) },
        { "not a ZIP archive", textBytes ("<html>404</html>"), damaged },
        { "cut off", [] { auto z = zipOf ({ { "fw.bin", textBytes (juce::String::repeatedString ("firmware ", 500)) } });
                          // Cutting the archive in half loses its end, including the central
                          // directory.
                          z.setSize (z.getSize() / 2); return z; }(), damaged },
    };

    // Checked after every case, together with the absolute and home-folder targets.
    const auto outside = program.folder().getParentDirectory().getChildFile ("escaped.bin");

    for (const auto& c : cases)
    {
        const auto package = writePackage (c.zip);
        const auto folder = folderOf (package);
        // Each case starts without the folder, so filesBelow counts only what this unpack left.
        folder.deleteRecursively();

        const auto unpacked = FirmwarePackage::unpack (package, folder);

        EXPECT_TRUE (unpacked.result.failed()) << c.what;
        EXPECT_STREQ (nameOf (unpacked.refusal), nameOf (c.refusal)) << c.what << ": " << unpacked.result.getErrorMessage();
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

    // The link's target still holds its text, so the link entry wrote nothing through it.
    EXPECT_EQ (linkTarget.loadFileAsString(), "secret");
}

//==============================================================================
// A firmware image has no checksum of its own: the archive's CRC-32 and sizes
// of each entry are what tells a damaged download from a whole one.
namespace
{
    // A readme and the image, each stored or deflated, written whole or as a stream.
    RawZip packageOf (Method method, Descriptor descriptor, bool figuresInLocalHeader = false, bool zip64 = false)
    {
        // A readme and a 3000-byte image, both with the same method, descriptor form and header
        // options. The image is the second entry.
        return RawZip ({ { "readme.txt", textBytes ("release notes"), method, descriptor, figuresInLocalHeader, zip64 },
                         { "fw/IR_1.2.bin", imageOfSize (3000), method, descriptor, figuresInLocalHeader, zip64 } });
    }

    // Index of the image in packageOf's entries.
    constexpr size_t imageEntry = 1;
}

TEST_F (FirmwarePackages, EntriesThatMatchWhatTheArchiveStatesAreUnpacked)
{
    struct Case { const char* what; RawZip zip; juce::MemoryBlock image; };
    // Every case but the last is the two-entry package in one form. The last pairs an empty entry
    // with a 100-byte image.
    const Case cases[] = {
        { "stored", packageOf (Method::stored, Descriptor::none), imageOfSize (3000) },
        { "deflated", packageOf (Method::deflated, Descriptor::none), imageOfSize (3000) },
        { "stored as a stream, the descriptor with its signature", packageOf (Method::stored, Descriptor::withSignature), imageOfSize (3000) },
        { "deflated as a stream, the descriptor without its signature", packageOf (Method::deflated, Descriptor::withoutSignature), imageOfSize (3000) },
        { "as a stream, the local header stating the figures too", packageOf (Method::deflated, Descriptor::withSignature, true), imageOfSize (3000) },
        { "the local sizes in a ZIP64 field", packageOf (Method::deflated, Descriptor::none, false, true), imageOfSize (3000) },
        { "as a stream with 64-bit sizes", packageOf (Method::stored, Descriptor::withSignature, false, true), imageOfSize (3000) },
        { "as a stream with 64-bit sizes, no signature", packageOf (Method::deflated, Descriptor::withoutSignature, false, true), imageOfSize (3000) },
        { "an empty entry beside the image", RawZip ({ { "empty.txt", {} }, { "fw.bin", imageOfSize (100) } }), imageOfSize (100) },
    };

    for (const auto& c : cases)
    {
        const auto package = writePackage (c.zip.bytes());
        const auto unpacked = FirmwarePackage::unpack (package, folderOf (package));

        ASSERT_TRUE (unpacked.result.wasOk()) << c.what << ": " << unpacked.result.getErrorMessage();
        EXPECT_STREQ (nameOf (unpacked.refusal), "none") << c.what;
        EXPECT_TRUE (FirmwarePackage::checkInMemory (c.zip.bytes().getData(), c.zip.bytes().getSize()).wasOk()) << c.what;

        juce::MemoryBlock written;
        EXPECT_TRUE (juce::File (unpacked.imagePath).loadFileAsData (written)) << c.what;
        // The written image matches the bytes put into the archive.
        EXPECT_EQ (written, c.image) << c.what;
    }
}

TEST_F (FirmwarePackages, AnEntryThatDoesNotMatchWhatTheArchiveStatesIsRefusedAsDamagedAndNothingIsWritten)
{
    struct Case
    {
        const char* what;
        Method method;
        Descriptor descriptor;
        std::function<void (RawZip&)> damage;
        bool figuresInLocalHeader = false;
        bool zip64 = false;
    };
    const auto whole = Descriptor::none;
    const auto stream = Descriptor::withSignature;
    const auto unsignedStream = Descriptor::withoutSignature;

    // Each case builds the two-entry package and changes one thing. A flipped data byte no longer
    // matches the stated CRC-32, and a changed figure no longer matches the data or its other
    // copy. Changing the CRC-32 in both headers alike still disagrees with the data.
    const Case cases[] = {
        { "a flipped byte of a stored image", Method::stored, whole, [] (RawZip& z) { z.flipDataByte (imageEntry, 1000); } },
        { "a flipped byte of a deflated image", Method::deflated, whole, [] (RawZip& z) { z.flipDataByte (imageEntry, 100); } },
        { "a flipped byte of the readme", Method::stored, whole, [] (RawZip& z) { z.flipDataByte (0, 3); } },
        { "a flipped byte of a streamed image", Method::stored, stream, [] (RawZip& z) { z.flipDataByte (imageEntry, 2999); } },
        { "the CRC-32 in both headers", Method::stored, whole, [] (RawZip& z)
          { z.change (imageEntry, Header::local, Figure::crc, 1).change (imageEntry, Header::central, Figure::crc, 1); } },
        { "the CRC-32 in the central directory", Method::deflated, whole, [] (RawZip& z) { z.change (imageEntry, Header::central, Figure::crc, 0x100); } },
        { "the CRC-32 in the local header", Method::stored, whole, [] (RawZip& z) { z.change (imageEntry, Header::local, Figure::crc, 1); } },
        { "the size in both headers", Method::stored, whole, [] (RawZip& z)
          { z.change (imageEntry, Header::local, Figure::uncompressedSize, 1).change (imageEntry, Header::central, Figure::uncompressedSize, 1); } },
        { "the size in the central directory", Method::deflated, whole, [] (RawZip& z) { z.change (imageEntry, Header::central, Figure::uncompressedSize, (juce::uint32) -1); } },
        { "the size in the local header", Method::deflated, whole, [] (RawZip& z) { z.change (imageEntry, Header::local, Figure::uncompressedSize, 1); } },
        { "the compressed size in the central directory", Method::stored, whole, [] (RawZip& z) { z.change (imageEntry, Header::central, Figure::compressedSize, 1); } },
        { "the compressed size in the local header", Method::deflated, whole, [] (RawZip& z) { z.change (imageEntry, Header::local, Figure::compressedSize, 1); } },
        { "the CRC-32 in the descriptor", Method::stored, stream, [] (RawZip& z) { z.change (imageEntry, Header::descriptor, Figure::crc, 1); } },
        { "the size in the descriptor, without its signature", Method::deflated, unsignedStream,
          [] (RawZip& z) { z.change (imageEntry, Header::descriptor, Figure::uncompressedSize, 1); } },
        { "the CRC-32 in a streamed entry's local header", Method::stored, stream,
          [] (RawZip& z) { z.change (imageEntry, Header::local, Figure::crc, 1); }, true },
        { "a stream without its descriptor", Method::stored, whole, [] (RawZip& z) { z.claimStream (imageEntry); } },
        { "the size in a ZIP64 field of the local header", Method::deflated, whole,
          [] (RawZip& z) { z.change (imageEntry, Header::local, Figure::uncompressedSize, 1); }, false, true },
        { "the compressed size in a ZIP64 field of the local header", Method::stored, whole,
          [] (RawZip& z) { z.change (imageEntry, Header::local, Figure::compressedSize, 1); }, false, true },
        { "the size in a descriptor with 64-bit sizes", Method::stored, stream,
          [] (RawZip& z) { z.change (imageEntry, Header::descriptor, Figure::uncompressedSize, 1); }, false, true },
    };

    for (const auto& c : cases)
    {
        // A fresh package for each case, so damage done in one case does not carry into the next.
        auto zip = packageOf (c.method, c.descriptor, c.figuresInLocalHeader, c.zip64);
        c.damage (zip);
        const auto package = writePackage (zip.bytes());
        const auto folder = folderOf (package);

        const auto unpacked = FirmwarePackage::unpack (package, folder);

        EXPECT_TRUE (unpacked.result.failed()) << c.what;
        EXPECT_STREQ (nameOf (unpacked.refusal), "damaged") << c.what << ": " << unpacked.result.getErrorMessage();
        EXPECT_TRUE (unpacked.imagePath.isEmpty()) << c.what;
        // Holds even when only the readme is damaged, so no entry is written before every entry
        // has been checked.
        EXPECT_EQ (filesBelow (folder), 0) << c.what << ": nothing is written";
        EXPECT_TRUE (FirmwarePackage::checkInMemory (zip.bytes().getData(), zip.bytes().getSize()).failed()) << c.what;
        EXPECT_TRUE (FirmwarePackage::unpackFromMemory (zip.bytes().getData(), zip.bytes().getSize(), folder).result.failed()) << c.what;
    }
}

TEST (FirmwarePackageNames, SafeEntryNames)
{
    // "fw/" is a folder entry. Dots inside a name are accepted; only "." or ".." as a whole part
    // are not.
    for (auto* good : { "fw.bin", "fw/IR_1.2.bin", "a/b/c.txt", "fw/", "..name.bin", "name..bin" })
        EXPECT_TRUE (FirmwarePackage::isSafeEntryName (good)) << good;

    // Names the file system could not hold: a part over 255 bytes, or a whole name over 1024.
    EXPECT_TRUE (FirmwarePackage::isSafeEntryName (juce::String::repeatedString ("a", 255) + "/fw.bin"));
    EXPECT_FALSE (FirmwarePackage::isSafeEntryName (juce::String::repeatedString ("a", 256) + "/fw.bin"));
    // 114 parts of "abcdefgh/" make 1026 bytes, plus "fw.bin" gives 1032, over the 1024 allowed,
    // although each part is only 8 bytes.
    EXPECT_FALSE (FirmwarePackage::isSafeEntryName (juce::String::repeatedString ("abcdefgh/", 114) + "fw.bin"));

    // Refused: empty names, a leading "/" or "~", "." and ".." parts, empty parts, backslashes, a
    // drive-like colon and a newline.
    for (auto* bad : { "", "/fw.bin", "../fw.bin", "fw/../../x", "./fw.bin", "fw//x.bin", "fw\\x.bin", "C:x.bin", "fw/..", "a\nb", "~/fw.bin", "~fw.bin" })
        EXPECT_FALSE (FirmwarePackage::isSafeEntryName (bad)) << bad;
}
