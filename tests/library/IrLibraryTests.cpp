// The IR library's rules that need no window: names, the slot limit, factory
// copies, and the file steps on the drive.
#include <AppUtility.h>
#include <FactoryIrCatalogue.h>
#include <HostileFiles.h>
#include <IrLibrary.h>
#include <IrNameList.h>
#include <SimulatedDrive.h>
#include <TestFiles.h>

#include <gtest/gtest.h>

namespace
{
    juce::String factoryName (int row) { return FactoryIrCatalogue::getRows()[(size_t) row].fileName; }

    juce::File localCopy (const juce::String& name)
    {
        return sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir").getChildFile (name);
    }
}

TEST (IrLibrary, TheNameIsTheFileNameWithoutItsLastExtension)
{
    struct Case { const char* path; const char* name; };
    const Case cases[] = {
        { "/home/me/Clean Cab.wav", "Clean Cab" },
        { "/home/me/Cab.Mk2.wav", "Cab.Mk2" },
        { "/home/me/NoDot", "NoDot" },
        { "/home/me.d/NoDot", "NoDot" },       // a dot in a folder name is no extension
        { "/home/me/.wav", ".wav" },           // a name that is all extension is taken whole
        { "Plain.wav", "Plain" },
        { "/home/me/[EMPTY].wav", "[EMPTY]" },
        { "/home/me/back\\slash.wav", "back\\slash" }, // no separator on this system
    };

    for (const auto& c : cases)
        EXPECT_EQ (IrLibrary::nameFromPath (c.path), c.name) << c.path;
}

TEST (IrLibrary, NamesAreCleanedAndCutTo17Characters)
{
    struct Case { const char* name; int length; const char* kept; };
    const Case cases[] = {
        { "Clean Cab", 9, "Clean Cab" },
        { "My Very Long IR Name", 17, "My Very Long IR N" },
        { "Exactly17Letters!", 17, "Exactly17Letters!" },
        // One character replaced: the digit the sanitiser appends falls to the cut.
        { "Seventeen/chars:x", 17, "Seventeen" },
        { "a/b", 4, "a" },     // one letter for "/", then a digit
        { "Caf\xc3\xa9", 5, "Caf" },
    };

    for (const auto& c : cases)
    {
        juce::Random random (42);
        const auto name = juce::String::fromUTF8 (c.name);
        const auto cleaned = IrLibrary::cleanName (name, random);

        EXPECT_EQ (cleaned.length(), c.length) << c.name << " -> " << cleaned;
        EXPECT_TRUE (cleaned.startsWith (c.kept)) << cleaned;
        EXPECT_TRUE (IrLibrary::isAcceptableName (cleaned)) << cleaned;
    }
}

namespace
{
    // `used` named slots and `empty` "[EMPTY]" ones, these from slot
    // `emptyFrom` on (-1: after the named ones).
    juce::StringArray library (int used, int empty, int emptyFrom = -1)
    {
        if (emptyFrom < 0)
            emptyFrom = used;

        juce::StringArray names;

        for (int i = 0; i < used + empty; ++i)
            names.add (i >= emptyFrom && i < emptyFrom + empty ? juce::String (IrNameList::emptySlot)
                                                               : "IR " + juce::String (i));

        return names;
    }
}

// The import fills the "[EMPTY]" slots first and appends up to 60 slots; it is
// refused exactly when the slots it gives the files would make the list longer
// than that. Only the first 60 slots are the library: an "[EMPTY]" slot past
// them (in a list written elsewhere) is no room.
TEST (IrLibrary, AnImportIsRefusedOnlyWhenItsFilesCannotAllFindASlot)
{
    struct Case { int used, empty, chosen; bool fits; int emptyFrom = -1; };
    const Case cases[] = {
        { 0, 0, 60, true },  { 0, 0, 61, false },  { 57, 0, 3, true },  { 58, 0, 3, false },
        { 60, 0, 0, true },  { 60, 0, 1, false },
        { 0, 60, 1, true },  { 0, 60, 60, true },  { 0, 60, 61, false },  // all emptied
        { 0, 44, 43, true }, { 0, 44, 60, true },  { 0, 44, 61, false },
        { 56, 2, 3, true },  { 56, 2, 4, true },   { 56, 2, 5, false },
        { 59, 1, 1, true },  { 59, 1, 2, false },
        // longer than the pedal's slots
        { 62, 3, 0, true },  { 62, 3, 1, false },  { 60, 2, 1, false },
        { 60, 2, 1, true, 59 }, { 60, 2, 2, false, 59 }, { 58, 4, 2, true, 58 }, { 58, 4, 3, false, 58 },
        { 60, 3, 2, true, 0 },  { 60, 3, 3, false, 59 },
        { 10, 0, -1, false },
    };

    auto& names = *IrNameList::getInstance();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.used) + " + " + juce::String (c.empty) + " empty from " + juce::String (c.emptyFrom)
                      + ", " + juce::String (c.chosen) + " chosen");
        const auto before = library (c.used, c.empty, c.emptyFrom);
        EXPECT_EQ (IrLibrary::importFits (before, c.chosen), c.fits);

        // The import's own choice of slots agrees: every file finds a slot
        // within the 60 when they fit, and one does not find any otherwise,
        // which changes nothing.
        names.setIrNames (before);
        auto placed = 0;

        for (; placed < c.chosen; ++placed)
        {
            const auto listBefore = names.getIrNames();
            const auto slot = names.addIrName ("New " + juce::String (placed));

            if (slot < 0)
            {
                EXPECT_EQ (names.getIrNames(), listBefore);
                break;
            }

            EXPECT_LT (slot, IrLibrary::maxSlots);
            EXPECT_EQ (names.getIrName (slot), "New " + juce::String (placed));
        }

        EXPECT_EQ (placed == juce::jmax (0, c.chosen), c.fits || c.chosen < 0);
        EXPECT_EQ (names.getNumIrs(), juce::jmax (before.size(), juce::jmin (IrLibrary::maxSlots, c.used + juce::jmax (0, c.chosen))))
            << "grew only as far as it had to";
    }

    names.setIrNames ({});
}

TEST (IrLibrary, AReplacementNameInTheLibraryGetsAFreeNumber)
{
    const juce::StringArray library { "Cab", "Sixteen chars ab", "Seventeen chars ab", "[EMPTY]" };

    struct Case { const char* name; int minLength, maxLength; const char* prefix; };
    const Case cases[] = {
        { "Cab", 4, 5, "Cab" },
        { "Sixteen chars ab", 17, 18, "Sixteen chars ab" },    // may grow past 17
        { "Seventeen chars a", 17, 17, "Seventeen chars a" },  // not in the list: kept
        { "Seventeen chars ab", 19, 20, "Seventeen chars ab" }, // 18 characters: not cut
    };

    for (const auto& c : cases)
    {
        for (int seed = 0; seed < 50; ++seed)
        {
            juce::Random random (seed);
            const auto name = IrLibrary::unusedName (c.name, library, random);
            EXPECT_FALSE (library.contains (name)) << name;
            EXPECT_TRUE (name.startsWith (c.prefix)) << name;
            EXPECT_GE (name.length(), c.minLength) << name;
            EXPECT_LE (name.length(), c.maxLength) << name;
        }
    }

    // A 17-character name keeps its first 13 before the number.
    juce::Random random (7);
    const juce::StringArray full { "ABCDEFGHIJKLMNOPQ" };
    const auto numbered = IrLibrary::unusedName ("ABCDEFGHIJKLMNOPQ", full, random);
    EXPECT_TRUE (numbered.startsWith ("ABCDEFGHIJKLM")) << numbered;
    EXPECT_TRUE (numbered.substring (13).containsOnly ("0123456789")) << numbered;
    EXPECT_LE (numbered.length(), 16);

    // Every number taken but one: that one.
    juce::StringArray crowded { "Cab" };

    for (int k = 0; k <= 100; ++k)
        if (k != 37)
            crowded.add ("Cab" + juce::String (k));

    EXPECT_EQ (IrLibrary::unusedName ("Cab", crowded, random), "Cab37");
    crowded.add ("Cab37");
    EXPECT_EQ (IrLibrary::unusedName ("Cab", crowded, random), juce::String());
}

TEST (IrLibrary, OnlyNamesThatStayPlainFileNamesMayBeGiven)
{
    for (auto* good : { "Clean Cab", "a", "Cab-2 (x)", "ABCDEFGHIJKLMNOPQ", "..", "." })
        EXPECT_TRUE (IrLibrary::isAcceptableName (good)) << good;

    for (auto* bad : { "", "[EMPTY]", "a/b", "../x", "a\\b", "c:d", "ABCDEFGHIJKLMNOPQR", "tab\there", "x;y" })
        EXPECT_FALSE (IrLibrary::isAcceptableName (bad)) << bad;
}

TEST (IrLibrary, AFactoryIrIsTakenFromTheProgramsOwnCopy)
{
    const auto localFolder = sim::SimulatedDrive::buildProgramFolder().getChildFile ("bak/ir");
    sim::SimulatedDrive drive;
    drive.copyFactoryIr (factoryName (3), "x.wav");
    drive.writeIr ("Mine.wav", { 1, 2, 3 });

    EXPECT_EQ (juce::File (IrLibrary::sourceFor (drive.file ("x.wav").getFullPathName())), localCopy (factoryName (3)));
    EXPECT_EQ (IrLibrary::sourceFor (drive.file ("Mine.wav").getFullPathName()), drive.file ("Mine.wav").getFullPathName());
    EXPECT_EQ (IrLibrary::sourceFor (drive.file ("missing.wav").getFullPathName()), drive.file ("missing.wav").getFullPathName());
}

TEST (IrLibrary, FileStepsStayInsideTheDriveRoot)
{
    sim::SimulatedDrive drive;
    drive.writeIr ("Cab.wav", { 5, 6, 7 });
    const auto original = drive.read ("Cab.wav");
    const auto outside = drive.folder().getSiblingFile ("kavo-outside.wav");
    TestFiles::writeBytes (outside, { 1, 2, 3 });

    // Delete: a file that is not there needs none; a name that leads outside is never followed.
    EXPECT_TRUE (IrLibrary::deleteIrFile (drive.root(), "Missing").wasOk());
    EXPECT_TRUE (IrLibrary::deleteIrFile (drive.root(), "../kavo-outside").wasOk());
    EXPECT_TRUE (outside.existsAsFile());
    EXPECT_EQ (IrLibrary::deleteIrFile (drive.root() + "gone/", "Cab").getErrorMessage(), IrLibrary::Reason::noDrive);

    // Copy out, byte for byte.
    const auto copy = drive.folder().getSiblingFile ("kavo-copy.wav");
    EXPECT_TRUE (IrLibrary::copyIrFile (drive.root(), "Cab", copy).wasOk());
    EXPECT_EQ (TestFiles::readBytes (copy), original);
    EXPECT_EQ (IrLibrary::copyIrFile (drive.root(), "../kavo-outside", copy).getErrorMessage(), IrLibrary::Reason::notFound);
    EXPECT_EQ (TestFiles::readBytes (copy), original);
    copy.deleteFile();

    // Rename within the root only.
    EXPECT_EQ (IrLibrary::renameIrFile (drive.root(), "Cab", "../kavo-moved").getErrorMessage(), IrLibrary::Reason::notRenamed);
    EXPECT_EQ (IrLibrary::renameIrFile (drive.root(), "Nothing", "Else").getErrorMessage(), IrLibrary::Reason::notFound);
    EXPECT_TRUE (IrLibrary::renameIrFile (drive.root(), "Cab", "Amp").wasOk());
    EXPECT_EQ (drive.read ("Amp.wav"), original);
    EXPECT_FALSE (drive.file ("Cab.wav").exists());

    EXPECT_TRUE (IrLibrary::deleteIrFile (drive.root(), "Amp").wasOk());
    EXPECT_FALSE (drive.file ("Amp.wav").exists());
    EXPECT_TRUE (outside.deleteFile());
}

TEST (IrLibrary, FailuresAreNamedOneLineEach)
{
    const juce::Array<IrLibrary::Failure> failures { IrLibrary::Failure { "a.wav", IrLibrary::Reason::notConvertible },
                                                     IrLibrary::Failure { "b.wav", IrLibrary::Reason::noDrive } };
    EXPECT_EQ (IrLibrary::describeFailures ("Not imported", failures),
               "Not imported:\na.wav: cannot be converted\nb.wav: the pedal's drive cannot be reached");
}

TEST (IrLibrary, EveryPresetTakesTheNameOfItsStoredSlot)
{
    auto& names = *IrNameList::getInstance();
    names.setIrNames ({ "A", "[EMPTY]", "C" });
    names.clearPresetIrNames();

    PresetTable presets (4);
    presets[0].values.assign (11, 0.0f);
    presets[1].values.assign (11, 2.0f);
    presets[2].values.assign (11, 1.0f);
    presets[3].values.assign (5, 0.0f); // no slot value: keeps no name

    IrLibrary::refreshPresetIrNames (names, presets, 40);
    EXPECT_EQ (names.getPresetIrNames(), juce::StringArray ({ "A", "C", "[EMPTY]" }));
}

// An IR exported from the drive is read as every drive file is: what only looks
// like an IR file there is refused at once, and the chosen file is left alone.
TEST (IrLibrary, CopyingOutRefusesWhatIsNoPlainIrFileOnTheDrive)
{
    sim::SimulatedDrive drive;
    const auto outside = drive.folder().getSiblingFile ("kavo-secret.wav");
    TestFiles::writeBytes (outside, { 1, 2, 3 });
    HostileFiles::NamedPipe pipe (drive.file ("Pipe.wav"));
    ASSERT_TRUE (pipe.wasMade());
    ASSERT_TRUE (HostileFiles::makeLink (drive.file ("Link.wav"), outside.getFullPathName()));
    ASSERT_TRUE (HostileFiles::makeSparse (drive.file ("Huge.wav"), IrLibrary::maxIrFileBytes + 1, juce::MemoryBlock ("RIFF", 4)));

    const auto copy = drive.folder().getSiblingFile ("kavo-chosen.wav");
    TestFiles::writeBytes (copy, { 9 });

    for (const auto* name : { "Pipe", "Link", "Huge" })
    {
        SCOPED_TRACE (name);
        juce::Result copied = juce::Result::ok();
        HostileFiles::BoundedRun run ([&] { copied = IrLibrary::copyIrFile (drive.root(), name, copy); });

        const auto inTime = run.finishedWithin (std::chrono::seconds (5));

        if (! inTime)
            pipe.release();

        EXPECT_TRUE (inTime) << "the copy waited for the pipe";
        ASSERT_TRUE (run.finishedWithin (std::chrono::seconds (5)));
        EXPECT_EQ (copied.getErrorMessage(), IrLibrary::Reason::notRead);
        EXPECT_EQ (TestFiles::readBytes (copy), std::vector<std::uint8_t> { 9 });
    }

    copy.deleteFile();
    outside.deleteFile();
}
