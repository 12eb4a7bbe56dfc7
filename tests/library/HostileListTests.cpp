// "FileList" and the factory scan against damaged and tampered drives: the list
// is decoded in linear time and its names are capped before decoding; a list
// that cannot be read is told apart and never rewritten until the library
// changes; the scan stays on the drive and within its depth.
#include <FactoryIrCatalogue.h>
#include <FileList.h>
#include <HostileFiles.h>
#include <IrNameList.h>
#include <SimulatedDrive.h>
#include <TempProgramFolder.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using HostileFiles::BoundedRun;
using ListState = IrNameList::ListState;

namespace
{
    using Bytes = std::vector<std::uint8_t>;

    // Every test here works on the one IrNameList instance, so its names and list state carry over
    // from one step to the next.
    IrNameList& names() { return *IrNameList::getInstance(); }

    // Overwrites four bytes in place at at, little-endian, instead of appending.
    void put32 (Bytes& b, size_t at, std::int32_t v)
    {
        for (int s = 0; s < 32; s += 8)
            b[at + (size_t) s / 8] = (std::uint8_t) ((std::uint32_t) v >> s);
    }

    // `pairs` pairs that all name one entry of `length` letters and no zero byte.
    Bytes pairsOnOneLongEntry (int pairs, int length)
    {
        // The single entry starts right after the pairs, at 4 + 8 * pairs. It is a "/" followed by
        // 'x' up to the end of the data, with no zero byte to stop a scan early.
        const auto entryAt = 4 + 8 * pairs;
        Bytes b ((size_t) (entryAt + length), 'x');
        b[(size_t) entryAt] = '/';
        put32 (b, 0, pairs);

        for (int i = 0; i < pairs; ++i)
        {
            put32 (b, (size_t) (4 + 8 * i), entryAt);
            put32 (b, (size_t) (8 + 8 * i), length);
        }

        return b;
    }

    // Decodes within the bound; a decode that takes longer is left to finish in its thread.
    ::testing::AssertionResult decodesWithin (const Bytes& bytes, std::chrono::milliseconds bound, juce::StringArray& out)
    {
        auto result = std::make_shared<juce::StringArray>();
        // The task holds its own copies of the bytes and of the result pointer, so a decode still
        // running after this function returns never touches freed memory.
        auto run = std::make_shared<BoundedRun> ([bytes, result] { *result = FileList::decode (bytes.data(), bytes.size()); });

        if (! run->finishedWithin (bound))
        {
            std::thread ([run] {}).detach();
            return ::testing::AssertionFailure() << "still decoding after " << bound.count() << " ms";
        }

        out = *result;
        return ::testing::AssertionSuccess();
    }

    // The longest name any decoded entry can give: maxNameLength copies of 'x'.
    const juce::String longestName = juce::String::repeatedString ("x", FileList::maxNameLength);
}

TEST (HostileList, DecodingTakesLinearTimeAndNamesAreCappedFirst)
{
    juce::StringArray decoded;

    // One entry of 2 MB.
    ASSERT_TRUE (decodesWithin (pairsOnOneLongEntry (1, 2 << 20), 2000ms, decoded));
    // A 2 MB entry must still decode to a name capped at the maximum length.
    EXPECT_EQ (decoded, juce::StringArray (longestName));

    // 20,000 pairs that all point at one entry of 500 KB.
    ASSERT_TRUE (decodesWithin (pairsOnOneLongEntry (20000, 500000), 2000ms, decoded));
    // All 20,000 pairs point at the same 500 KB entry. Scanning that entry to its end for each
    // pair would touch about ten billion bytes, so the time bound holds only if each name is
    // capped before its text is read.
    ASSERT_EQ (decoded.size(), 20000);
    EXPECT_EQ (decoded[19999], longestName);
}

TEST (HostileList, ListsThatCannotBeReadAreToldApart)
{
    sim::SimulatedDrive drive;
    const auto listFile = drive.file (FileList::fileName);
    const auto wellFormed = FileList::encode ({ "Cab A", "[EMPTY]" });

    struct Case
    {
        const char* what;
        std::function<void()> make;
        ListState state;
        juce::StringArray slots;
    };

    std::unique_ptr<HostileFiles::NamedPipe> pipe;
    TempProgramFolder outside;

    // read covers a decodable or empty file, missing an absent one, unreadable anything that is
    // not a plain file on the drive or is too large for a list, and damaged a list whose count or
    // pairs cannot be read.
    const Case cases[] = {
        { "a sound list", [&] { drive.writeBytes (FileList::fileName, wellFormed.getData(), wellFormed.getSize()); },
          ListState::read, { "Cab A", "[EMPTY]" } },
        { "an empty file", [&] { drive.writeBytes (FileList::fileName, nullptr, 0); }, ListState::read, {} },
        { "no list", [&] { listFile.deleteFile(); }, ListState::missing, {} },
        { "a named pipe", [&] { pipe = std::make_unique<HostileFiles::NamedPipe> (listFile); }, ListState::unreadable, {} },
        { "a link to a list outside", [&]
          {
              outside.file ("FileList").replaceWithData (wellFormed.getData(), wellFormed.getSize());
              HostileFiles::makeLink (listFile, outside.file ("FileList").getFullPathName());
          }, ListState::unreadable, {} },
        { "a folder", [&] { listFile.createDirectory(); }, ListState::unreadable, {} },
        { "larger than any list", [&] { drive.writeBytes (FileList::fileName, pairsOnOneLongEntry (1, 2 << 20)); },
          ListState::unreadable, {} },
        { "a negative count", [&] { drive.writeBytes (FileList::fileName, Bytes { 0xFF, 0xFF, 0xFF, 0xFF }); },
          ListState::damaged, {} },
        { "cut inside its count", [&] { drive.writeBytes (FileList::fileName, Bytes { 9, 0 }); }, ListState::damaged, {} },
        { "cut short of its pairs", [&]
          {
              drive.writeBytes (FileList::fileName, wellFormed.getData(), 12);
          }, ListState::damaged, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes whatever the previous case made, including a folder, and drops any pipe before
        // the next case is built.
        listFile.deleteRecursively();
        pipe = nullptr;
        c.make();
        // Seeding a stale name shows that each read replaces the names: every case expects its own
        // list, never "stale".
        names().setIrNames ({ "stale" });

        // The read runs on its own thread with a 5 s bound, so a read that blocks on the pipe
        // fails the test instead of hanging it.
        BoundedRun run ([&] { names().readFileList (drive.root()); });
        const auto finished = run.finishedWithin (5s);

        // Releasing the pipe lets a blocked read return, so the thread ends before the test moves
        // on.
        while (! run.finishedWithin (50ms))
            pipe->release();

        ASSERT_TRUE (finished) << "the read waited";
        EXPECT_EQ (names().getFileListState(), c.state);
        EXPECT_EQ (names().getIrNames(), c.slots);
    }
}

TEST (HostileList, AListThatCouldNotBeReadIsKeptUntilTheLibraryChanges)
{
    sim::SimulatedDrive drive;
    // A count of 3 followed by fewer bytes than three pairs need: a damaged list.
    const Bytes damaged { 3, 0, 0, 0, 12, 0, 0, 0 };

    for (auto change : { 0, 1, 2 })
    {
        SCOPED_TRACE (change);
        drive.writeBytes (FileList::fileName, damaged);
        names().readFileList (drive.root());
        ASSERT_EQ (names().getFileListState(), ListState::damaged);

        // A preset save rewrites "FileList" too: the damaged list stays as it is.
        EXPECT_TRUE (names().writeFileList (drive.root(), DeviceTypes::IrPedal).wasOk());
        // The write succeeds yet leaves the damaged bytes on the drive unchanged.
        EXPECT_EQ (drive.read (FileList::fileName), damaged);

        // Once the user changes the library, the library is what the list must hold.
        if (change == 0) names().addIrName ("New");
        if (change == 1) names().setIrNames ({ "New" });
        if (change == 2) { names().addIrName ("New"); names().replaceIrName (0, "Renamed"); }

        // After any of the three changes, the write replaces the file with the library's names and
        // the state returns to read.
        EXPECT_TRUE (names().writeFileList (drive.root(), DeviceTypes::IrPedal).wasOk());
        EXPECT_EQ (drive.readFileList(), juce::StringArray (change == 2 ? "Renamed" : "New"));
        EXPECT_EQ (names().getFileListState(), ListState::read);
    }
}

TEST (HostileList, TheScanStaysOnTheDriveAndWithinItsDepth)
{
    TempProgramFolder outside;
    // A real factory IR outside the drive, which the drive reaches only through a link.
    const auto outsideIr = outside.file ("BRIT 60A 4x12.wav");
    ASSERT_TRUE (sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir/BRIT 60A 4x12.wav").copyFileTo (outsideIr));

    sim::SimulatedDrive drive;
    ASSERT_TRUE (drive.copyFactoryIr ("TR 65 2x12.wav", "On Drive.wav"));
    // Links to the file system root, to the outside file and to the outside folder, plus a named
    // pipe named like a WAV: the scan may report none of these and must not hang on the pipe.
    ASSERT_TRUE (HostileFiles::makeLink (drive.file ("everything"), "/"));
    ASSERT_TRUE (HostileFiles::makeLink (drive.file ("Outside.wav"), outsideIr.getFullPathName()));
    ASSERT_TRUE (HostileFiles::makeLink (drive.file ("outside"), outside.folder().getFullPathName()));
    const HostileFiles::NamedPipe pipe (drive.file ("Pipe.wav"));

    juce::String deep = "d";

    // deep ends up with scanDepth + 1 folder levels. Deepest.wav sits at scanDepth levels and Too
    // Deep.wav one level below; with scanDepth 3, deep is "d/d/d/d".
    for (int level = 1; level <= IrNameList::scanDepth; ++level)
        deep << "/d";

    ASSERT_TRUE (drive.file (deep).createDirectory());
    ASSERT_TRUE (drive.copyFactoryIr ("MES STAT 4x12 .wav", deep.upToLastOccurrenceOf ("/", false, false) + "/Deepest.wav"));
    ASSERT_TRUE (drive.copyFactoryIr ("US SVT 8x10.wav", deep + "/Too Deep.wav"));

    {
        BoundedRun run ([&] { names().scanFactoryFiles (drive.root()); });
        const auto finished = run.finishedWithin (5s);

        while (! run.finishedWithin (50ms))
            pipe.release();

        ASSERT_TRUE (finished) << "the scan left the drive";
    }

    auto found = names().getFactoryFiles();
    std::sort (found.begin(), found.end());
    // Only the IR copied to the root and the one at the deepest allowed level are found. Each pair
    // holds the catalogue name and the file's path relative to the drive root.
    ASSERT_EQ (found.size(), 2);
    EXPECT_EQ (found[0], IrNameList::FactoryFile ("MES STAT 4x12 .wav", deep.upToLastOccurrenceOf ("/", false, false) + "/Deepest.wav"));
    EXPECT_EQ (found[1], IrNameList::FactoryFile ("TR 65 2x12.wav", "On Drive.wav"));
}

TEST (HostileList, OnlyListsAsTheFormatMakesThemAreWellFormed)
{
    const auto sound = FileList::encode ({ "TR 65 2x12", "[EMPTY]", longestName });
    auto withoutZero = FileList::encode ({ "ABC" });
    // The entry's final zero becomes 'x', so the entry ends at its length rather than at a zero
    // byte.
    static_cast<std::uint8_t*> (withoutZero.getData())[withoutZero.getSize() - 1] = 'x';

    // The first 12 bytes hold the count of 3 and a single pair, short of the three pairs the count
    // promises.
    Bytes shortOfPairs (static_cast<const std::uint8_t*> (sound.getData()), static_cast<const std::uint8_t*> (sound.getData()) + 12);
    Bytes badOffset (static_cast<const std::uint8_t*> (sound.getData()), static_cast<const std::uint8_t*> (sound.getData()) + sound.getSize());
    // The first pair's offset moves to 100000, past the end, while the other two entries stay
    // readable.
    put32 (badOffset, 4, 100000);

    struct Case { const char* what; Bytes bytes; bool wellFormed; int names; };
    // A list counts as well formed when it is written as the encoder writes it, and so does an
    // entry that lacks its zero, an empty file or a zero count. The names column shows that
    // decoding still yields what it can from lists that are not well formed.
    const Case cases[] = {
        { "a list the program writes", Bytes (static_cast<const std::uint8_t*> (sound.getData()),
                                              static_cast<const std::uint8_t*> (sound.getData()) + sound.getSize()), true, 3 },
        { "an entry without its zero byte", Bytes (static_cast<const std::uint8_t*> (withoutZero.getData()),
                                                   static_cast<const std::uint8_t*> (withoutZero.getData()) + withoutZero.getSize()), true, 1 },
        { "an empty file", {}, true, 0 },
        { "a zero count", { 0, 0, 0, 0 }, true, 0 },
        { "cut inside the count", { 1, 0 }, false, 0 },
        { "a negative count", { 0xFE, 0xFF, 0xFF, 0xFF }, false, 0 },
        { "cut short of its pairs", shortOfPairs, false, 0 },
        { "an entry beyond the end", badOffset, false, 2 },
        { "a name longer than any", pairsOnOneLongEntry (1, 300), false, 1 },
    };

    for (const auto& c : cases)
    {
        const auto decoded = FileList::decodeList (c.bytes.data(), c.bytes.size());
        EXPECT_EQ (decoded.wellFormed, c.wellFormed) << c.what;
        EXPECT_EQ (decoded.names.size(), c.names) << c.what;
    }
}
